/*
 * Tests a log sink that writes to a file. The tests hold no link to the sink beyond building it:
 * Log calls reach it while it lives, and the file on disk is then read back and compared. Inner
 * scopes destroy the sink before the last read, so what it does on its way out is checked as well.
 */
#include "platform/log/file_log_sink.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace gobble {
namespace {

// A missing file reads as an empty string, so a non-empty result also proves that the file exists.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(FileLogSink, KeepsTheLinesAndRotatesAtItsSize) {
  testing::TempDir dir;
  const auto file = dir.path() / "gobble.log";
  {
    FileLogSink sink(file, 400);
    ASSERT_TRUE(sink.Working());
    for (int i = 0; i < 100; ++i) Log::Warning("line " + std::to_string(i));
  }
  const std::string now = ReadAll(file);
  const std::string before = ReadAll(dir.path() / "gobble.log.1");
  EXPECT_NE(now.find("[warning] line 99\n"), std::string::npos) << now;
  EXPECT_FALSE(before.empty());
  // The slack of 20 lets one line of 18 bytes run past the limit: 400 + 18 = 418.
  EXPECT_LE(now.size(), 420u);
  EXPECT_LE(before.size(), 420u);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "gobble.log.2")) << "two files at most";
}

TEST(FileLogSink, AFolderWithoutWritePermissionOrAFifoDisablesItQuietly) {
  testing::TempDir dir;
  const auto fifo = dir.path() / "fifo.log";
  // Opening a FIFO for writing normally blocks until a reader comes, so a sink that did so would
  // hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  FileLogSink onFifo(fifo);
  EXPECT_FALSE(onFifo.Working());
  // /dev/null is a device, not a folder, so not even root can create a file beneath it.
  FileLogSink nowhere("/dev/null/gobble.log");
  EXPECT_FALSE(nowhere.Working());
  Log::Info("nothing breaks");
}

// Info lines are written at the flush (once a frame), warnings and errors at once with what
// was held before them, in order; what is held when the sink goes is written too.
TEST(FileLogSink, InfoLinesWaitForTheFlushWarningsAndErrorsDoNot) {
  testing::TempDir dir;
  const auto file = dir.path() / "gobble.log";
  {
    FileLogSink sink(file);
    Log::Info("one");
    Log::Info("two");
    EXPECT_EQ(ReadAll(file), "");
    sink.Flush();
    EXPECT_EQ(ReadAll(file), "[info] one\n[info] two\n");
    Log::Info("three");
    Log::Warning("careful");
    EXPECT_EQ(ReadAll(file), "[info] one\n[info] two\n[info] three\n[warning] careful\n");
    Log::Error("broken");
    // The expected tail is 15 bytes long, newline included.
    EXPECT_EQ(ReadAll(file).substr(ReadAll(file).size() - 15), "[error] broken\n");
    Log::Info("last");
  }
  EXPECT_EQ(ReadAll(file).substr(ReadAll(file).size() - 12), "[info] last\n");
}

}  // namespace
}  // namespace gobble
