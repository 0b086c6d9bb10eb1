#pragma once
// Watches a number (the level number, say) for the moment it has stood still a while, so work
// for its new value can be done ahead on quiet frames rather than on the frames that changed it.

namespace gobble {

class SettledNumber {
 public:
  explicit SettledNumber(int frames) : _frames(frames) {}

  // True on each call from the one where `n` has stood `frames` calls unchanged, until Done()
  // for that value; never while `n` equals `skip` (what the work was last done for).
  bool Ready(int n, int skip) {
    if (n == skip || (_done && n == _for)) return false;
    if (n != _for) {
      _for = n;
      _wait = _frames;
      _done = false;
      return false;
    }
    if (_wait > 0) {
      --_wait;
      return false;
    }
    return true;
  }
  void Done() { _done = true; }

 private:
  int _frames;
  int _for = -1;
  int _wait = 0;
  bool _done = false;
};

}  // namespace gobble
