/*
 * Finds the network library on disk, loads it and hands out its function table if the version
 * matches. Load tries the candidate paths in order and stops at the first that passes; NetLibrary
 * keeps that result, failure included, for every later call. The library receives LogFromLibrary
 * through its entry function, so its messages join the program's log.
 */
#include "platform/sdk/net_library.h"

#include <dlfcn.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/log/log.h"
#include "platform/net/net_api.h"

namespace gobble {

namespace {

constexpr const char* kFileName = "libgobble_net.so";

// Called from the library's frames: nothing may be thrown back into them (net_api.h).
void LogFromLibrary(int level, const char* message, std::size_t size) noexcept {
  try {
    const std::string_view text(message, size);
    Log::Write(level >= 2 ? LogLevel::Error : level == 1 ? LogLevel::Warning : LogLevel::Info, text);
  } catch (...) {
  }
}

struct Loaded {
  const net::NetApi* api = nullptr;
  std::string why;
};

Loaded Load() {
  Loaded out;
  std::vector<std::filesystem::path> candidates;
  std::error_code ec;
  // The link names the running executable, so the search doesn't depend on the working directory.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) candidates.push_back(self.parent_path() / kFileName);
#ifdef GOBBLE_NET_LIBRARY
  candidates.emplace_back(GOBBLE_NET_LIBRARY);
#endif
  for (const std::filesystem::path& file : candidates) {
    if (!std::filesystem::exists(file, ec)) continue;
    // RTLD_NOW resolves undefined functions here, so a missing one fails the load instead of a
    // later call.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* error = ::dlerror();
      out.why = error ? error : ("can't load " + file.string());
      continue;
    }
    using Entry = const net::NetApi* (*)(net::NetLogFn);
    auto entry = reinterpret_cast<Entry>(::dlsym(handle, kGobbleNetEntry));
    const net::NetApi* api = entry ? entry(&LogFromLibrary) : nullptr;
    if (!api || api->version != net::kNetApiVersion) {
      out.why = file.string() + " is not this program's network library";
      continue;  // left loaded: code that may have started can't be unmapped safely
    }
    out.api = api;
    // Drops the reason an earlier candidate may have left, since this one succeeded.
    out.why.clear();
    return out;
  }
  // Still empty only when no candidate file was found; otherwise the last failure's reason stands.
  if (out.why.empty()) out.why = std::string(kFileName) + " not found next to the program";
  return out;
}

}  // namespace

const net::NetApi* NetLibrary(std::string* why) {
  static const Loaded loaded = Load();
  if (why) *why = loaded.why;
  return loaded.api;
}

}  // namespace gobble
