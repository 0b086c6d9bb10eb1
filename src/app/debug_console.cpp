/*
 * Shows recent log lines, recent signals and device state in up to three text fields, rebuilt on
 * every update. Awake registers a sink that collects log entries, and Update turns them into text.
 * A field that is not set is skipped. The sink is a member that the log points to, so it has to be
 * removed before the console goes away.
 */
#include "app/debug_console.h"

#include <algorithm>

#include "app/signal_trace.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device.h"
#include "platform/engine/world.h"
#include "platform/ui/text.h"

namespace gobble {

// _sink and _listening are deliberately not copied: a clone registers its own sink in Awake, and a
// copied flag would make it remove one that was never added.
DebugConsole::DebugConsole(const DebugConsole& other)
    : Component(other),
      _logText(other._logText),
      _signalText(other._signalText),
      _deviceText(other._deviceText),
      _signalTrace(other._signalTrace),
      _lines(other._lines) {}

// Covers a console destroyed without OnDestroy; the flag prevents a second removal.
DebugConsole::~DebugConsole() {
  if (_listening) Log::RemoveSink(&_sink);
}

void DebugConsole::Sink::Write(const LogEntry& entry) {
  const char* level = entry.level == LogLevel::Error ? "E " : entry.level == LogLevel::Warning ? "W " : "  ";
  lines.push_back(level + entry.message);
  while (lines.size() > capacity) lines.pop_front();
}

void DebugConsole::Awake() {
  // At least one line is kept, even when _lines is 0. The capacity is set before registering
  // because Write trims by it.
  _sink.capacity = std::max<size_t>(_lines, 1);
  Log::AddSink(&_sink);
  _listening = true;
}

void DebugConsole::OnDestroy() {
  if (_listening) Log::RemoveSink(&_sink);
  _listening = false;
}

// A clone's copied pointers still name the original's objects; this points them at the clone's
// own.
void DebugConsole::RemapReferences(const CloneMap& map) {
  _logText = map.Map(_logText);
  _signalText = map.Map(_signalText);
  _deviceText = map.Map(_deviceText);
  _signalTrace = map.Map(_signalTrace);
}

void DebugConsole::Update() {
  if (_logText) {
    std::string s = "LOG\n";
    for (const std::string& line : _sink.lines) s += line + "\n";
    _logText->SetText(s);
  }
  if (_signalText && _signalTrace) {
    std::string s = "SIGNALS\n";
    const auto& entries = _signalTrace->entries();
    // The comparison keeps the unsigned subtraction from wrapping: 50 entries with _lines at 20
    // start at 30, while 5 start at 0.
    size_t first = entries.size() > _lines ? entries.size() - _lines : 0;
    for (size_t i = first; i < entries.size(); ++i) {
      const SignalTrace::Entry& e = entries[i];
      // A repeated signal is one row with its count, as in "120 Name x3".
      s += std::to_string(e.frame) + " " + e.name + (e.count > 1 ? " x" + std::to_string(e.count) : "") + "\n";
    }
    _signalText->SetText(s);
  }
  if (_deviceText) {
    const auto& v = world().device().vibrations();
    std::string s = "vibrations " + std::to_string(world().device().vibrationCount());
    // back() needs a non-empty list, so the last vibration is shown only once there is one.
    if (!v.empty()) s += " (last " + std::to_string(v.back().milliseconds) + " ms at frame " + std::to_string(v.back().frame) + ")";
    const AudioOutput* out = world().audio().output();
    s += "\naudio " + std::string(out ? out->Name() : "none") + ", " + std::to_string(world().audio().plays().size()) + " recent plays";
    _deviceText->SetText(s);
  }
}

}  // namespace gobble
