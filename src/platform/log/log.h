#pragma once
// Debug log: info, warning and error lines, each optionally naming a context object.
// Sinks receive every line; tests install a CaptureSink to assert the quoted lines.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gobble {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string message;
  std::string context;  // name of the attached object, empty when none
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

// Process-wide log. Main thread only, like everything that calls it.
class Log {
 public:
  static void Info(std::string_view message, const Object* context = nullptr);
  static void Warning(std::string_view message, const Object* context = nullptr);
  static void Error(std::string_view message, const Object* context = nullptr);
  static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  // Lines go to stderr unless muted (headless runs keep stdout for the summary lines).
  static void SetStderrEnabled(bool enabled);
  static void SetStderrMinLevel(LogLevel level);
};

// Collects lines while alive; registers itself with the log.
class CaptureSink : public LogSink {
 public:
  CaptureSink();
  ~CaptureSink() override;
  CaptureSink(const CaptureSink&) = delete;
  CaptureSink& operator=(const CaptureSink&) = delete;

  void Write(const LogEntry& entry) override { entries_.push_back(entry); }
  const std::vector<LogEntry>& Entries() const { return entries_; }
  bool Contains(std::string_view message) const;
  bool Contains(LogLevel level, std::string_view message) const;
  size_t Count(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
};

// "True"/"False", the way the game's log lines print booleans.
inline const char* BoolText(bool b) { return b ? "True" : "False"; }

}  // namespace gobble
