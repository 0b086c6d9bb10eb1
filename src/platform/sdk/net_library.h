#pragma once
// Loads the network library (platform/net/) on first use, from the program's folder, else
// from where the build put it. Thread-safe; the library stays loaded for the process.
#include <string>

namespace gobble {

namespace net {
struct NetApi;
}

// The library's entry points, or null with the reason (the same reason on every call).
const net::NetApi* NetLibrary(std::string* why = nullptr);

}  // namespace gobble
