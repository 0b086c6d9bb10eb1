/*
 * Passes each log line to stderr and to the registered sinks. Info, Warning and Error go through
 * Write, which builds one LogEntry, prints it if the stderr settings allow, then hands it to the
 * sinks in the order they were added. Sinks are held as plain pointers and not owned, so each must
 * be removed before it is destroyed, as CaptureSink does in its destructor.
 */
#include "platform/log/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/object.h"

namespace gobble {
namespace {

struct LogState {
  std::vector<LogSink*> sinks;
  bool stderrEnabled = true;
  LogLevel stderrMin = LogLevel::Info;
};

// Built on first use, so a line logged during another file's static initialization finds it ready.
LogState& State() {
  static LogState s;
  return s;
}

const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
  LogEntry e{level, std::string(message), context ? context->name : std::string()};
  auto& s = State();
  // The threshold relies on the enum order Info, Warning, Error and affects stderr alone; sinks
  // still get the line.
  if (s.stderrEnabled && level >= s.stderrMin) {
    if (e.context.empty())
      std::fprintf(stderr, "[%s] %s\n", LevelName(level), e.message.c_str());
    else
      std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), e.message.c_str(), e.context.c_str());
  }
  // Copy: a sink may add or remove sinks while writing.
  auto sinks = s.sinks;
  for (LogSink* sink : sinks) sink->Write(e);
}

void Log::Info(std::string_view m, const Object* c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, const Object* c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, const Object* c) { Write(LogLevel::Error, m, c); }

void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }
// Drops every entry for this sink; a pointer that was never added changes nothing.
void Log::RemoveSink(LogSink* sink) {
  auto& v = State().sinks;
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }
void Log::SetStderrMinLevel(LogLevel level) { State().stderrMin = level; }

CaptureSink::CaptureSink() { Log::AddSink(this); }
CaptureSink::~CaptureSink() { Log::RemoveSink(this); }

// Matches the whole message, not a part of it.
bool CaptureSink::Contains(std::string_view message) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.message == message; });
}
bool CaptureSink::Contains(LogLevel level, std::string_view message) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.level == level && e.message == message; });
}
size_t CaptureSink::Count(LogLevel level) const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace gobble
