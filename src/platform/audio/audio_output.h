#pragma once
// Where the world's audio goes: a device a person hears (the window's mixer), or a record of
// what played. The audio system tells its output of every play as it starts; the front end
// lets the output catch up with mutes, pauses and stops once per frame.
namespace gobble {

struct AudioPlayRecord;
class AudioSystem;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual const char* Name() const = 0;
  virtual void OnPlay(const AudioPlayRecord& play) = 0;
  virtual void Sync(const AudioSystem& audio) = 0;
};

}  // namespace gobble
