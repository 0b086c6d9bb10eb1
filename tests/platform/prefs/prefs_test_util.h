#pragma once
// Shared by the preference tests: a scratch folder, a bitwise map comparison, and file
// operations that can fail or "crash" at a chosen step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/prefs/file_ops.h"
#include "platform/prefs/prefs_store.h"

namespace gobble::prefs_test {

// A fresh folder under the system temp dir, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("gobble_prefs_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
             std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteAll(const std::filesystem::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << data;
}

inline std::string Describe(const PrefsMap& m) {
  std::ostringstream ss;
  ss << "{";
  for (const auto& [k, v] : m) {
    ss << " \"" << k << "\":";
    if (const int* i = std::get_if<int>(&v)) ss << *i;
    else if (const float* f = std::get_if<float>(&v)) ss << *f << "f(0x" << std::hex << std::bit_cast<uint32_t>(*f) << std::dec << ")";
    else ss << "\"" << std::get<std::string>(v) << "\"";
  }
  ss << " }";
  return ss.str();
}

// Floats compared by bits, so NaN, -0 and payloads count.
inline bool SameMap(const PrefsMap& a, const PrefsMap& b) {
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
    if (ia->first != ib->first || !SamePrefValue(ia->second, ib->second)) return false;
  return true;
}

// Thrown instead of returning: the save stops at that step and nothing after it runs, the
// way a killed process or a power cut would leave things. Deliberately not a std::exception.
struct SimulatedCrash {};

enum class Fault {
  Error,       // the step fails with an I/O error (the save should handle it)
  Crash,       // the process dies before the step does anything
  TornCrash,   // write only: half the bytes reach the file, then the process dies
  TornSilent,  // write only: half the bytes reach the file, yet the write reports success
};

inline const char* FaultName(Fault f) {
  switch (f) {
    case Fault::Error: return "error";
    case Fault::Crash: return "crash";
    case Fault::TornCrash: return "torn write + crash";
    case Fault::TornSilent: return "silently torn write";
  }
  return "?";
}

// Real file operations with one fault at a chosen step, counting from the last Arm/Reset.
class FaultyFileOps : public FileOps {
 public:
  void Arm(int step, Fault fault) {
    Reset();
    failAt_ = step;
    fault_ = fault;
  }
  void Reset() {
    steps_.clear();
    failAt_ = -1;
  }
  const std::vector<std::string>& Steps() const { return steps_; }

  bool Exists(const std::filesystem::path& p) override {
    Begin("exists " + p.filename().string());
    return real_.Exists(p);
  }
  std::string ReadFile(const std::filesystem::path& p) override {
    Begin("read " + p.filename().string());
    return real_.ReadFile(p);
  }
  void WriteFile(const std::filesystem::path& p, std::string_view data) override {
    if (Begin("write " + p.filename().string(), true)) {
      real_.WriteFile(p, data.substr(0, data.size() / 2));
      if (fault_ == Fault::TornCrash) throw SimulatedCrash{};
      return;
    }
    real_.WriteFile(p, data);
  }
  void SyncFile(const std::filesystem::path& p) override {
    Begin("fsync " + p.filename().string());
    real_.SyncFile(p);
  }
  void Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    Begin("rename " + from.filename().string() + " -> " + to.filename().string());
    real_.Rename(from, to);
  }
  void SyncDir(const std::filesystem::path& d) override {
    Begin("fsync folder");
    real_.SyncDir(d);
  }
  void Remove(const std::filesystem::path& p) override {
    Begin("remove " + p.filename().string());
    real_.Remove(p);
  }
  void CreateDirectories(const std::filesystem::path& d) override {
    Begin("create folder " + d.filename().string());
    real_.CreateDirectories(d);
  }

 private:
  // Records the step; throws for Error/Crash faults; true when a torn write is due here.
  bool Begin(const std::string& name, bool isWrite = false) {
    const int index = static_cast<int>(steps_.size());
    steps_.push_back(name);
    if (index != failAt_) return false;
    switch (fault_) {
      case Fault::Error: throw std::system_error(EIO, std::generic_category(), "injected fault at " + name);
      case Fault::Crash: throw SimulatedCrash{};
      case Fault::TornCrash:
      case Fault::TornSilent:
        if (!isWrite) ADD_FAILURE() << "torn fault armed on a step that is not a write: " << name;
        return isWrite;
    }
    return false;
  }

  PosixFileOps real_;
  std::vector<std::string> steps_;
  int failAt_ = -1;
  Fault fault_ = Fault::Error;
};

}  // namespace gobble::prefs_test
