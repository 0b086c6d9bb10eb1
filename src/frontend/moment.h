#pragma once
// A named moment of a run ("gate-multiply", "finish", "theme", ...) the look book and the
// screenshot option stop at: it watches the bus and the shown screens and says on which frame
// the moment first happened.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gobble {

class Game;

class MomentWatcher {
 public:
  // False (nothing watched) for an unknown name; KnownMoments() lists the names.
  static bool IsKnown(std::string_view name);
  static std::vector<std::string> KnownMoments();

  MomentWatcher(Game& game, std::string name);
  ~MomentWatcher();
  MomentWatcher(const MomentWatcher&) = delete;
  MomentWatcher& operator=(const MomentWatcher&) = delete;

  // Call after each frame; true from the first frame the moment has happened.
  bool AfterFrame();
  bool seen() const { return seen_; }

 private:
  Game& game_;
  std::string name_;
  std::string objectName_;   // moments that are "this object is shown"
  int tallStack_ = 0;        // moments that are "the stack holds this many"
  bool fired_ = false;       // set by a signal listener
  bool seen_ = false;
  std::function<void()> unsubscribe_;
};

}  // namespace gobble
