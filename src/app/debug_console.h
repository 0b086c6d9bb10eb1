#pragma once
// What the hidden debug console shows while it is open: the recent log lines, the signal
// trace, the vibrations asked of the device and what the audio output has been given.
#include <deque>
#include <string>

#include "platform/engine/component.h"
#include "platform/log/log.h"

namespace gobble {

class Text;
class SignalTrace;

class DebugConsole : public Component {
  GOBBLE_COMPONENT(DebugConsole)
 public:
  // Scene data.
  Text* _logText = nullptr;
  Text* _signalText = nullptr;
  Text* _deviceText = nullptr;
  SignalTrace* _signalTrace = nullptr;
  size_t _lines = 12;

  DebugConsole() = default;
  DebugConsole(const DebugConsole& other);
  ~DebugConsole() override;

  // The log is listened to from creation on, also while the console is closed.
  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void RemapReferences(const CloneMap& map) override;

  // Bound to its close button.
  void Close() { gameObject().SetActive(false); }

  const std::deque<std::string>& logLines() const { return _sink.lines; }

 private:
  struct Sink : LogSink {
    std::deque<std::string> lines;
    size_t capacity = 12;
    void Write(const LogEntry& entry) override;
  };
  Sink _sink;
  bool _listening = false;
};

}  // namespace gobble
