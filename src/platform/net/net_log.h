#pragma once
// The network library's lines, handed to the program's log (set when the program loads it).
#include <string_view>

#include "platform/net/net_api.h"

namespace gobble::net {

class NetLog {
 public:
  static void Set(NetLogFn log) { log_ = log; }
  static void Info(std::string_view message) { Write(0, message); }
  static void Warning(std::string_view message) { Write(1, message); }
  static void Error(std::string_view message) { Write(2, message); }

 private:
  static void Write(int level, std::string_view message) {
    if (log_) log_(level, message.data(), message.size());
  }
  static inline NetLogFn log_ = nullptr;
};

}  // namespace gobble::net
