// gobble_startup_time RUNS PROGRAM [ARGS...]: wall time from the start of a process to the first
// byte it writes on its standard output, and to its exit; median and minimum of RUNS runs.
// (scripts/startup-time runs a one-frame headless game, whose first output is the state hash
// printed after that frame: the first figure is the start to the first frame, the teardown and
// the exit left out.)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

struct Figures {
  std::vector<double> ms;
  void Print(const char* what) {
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median=%.2fms min=%.2fms max=%.2fms\n", what, ms[ms.size() / 2], ms.front(), ms.back());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gobble_startup_time RUNS PROGRAM [ARGS...]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  Figures toOutput, toExit;
  bool everyRunWrote = true;
  for (int i = 0; i < runs; ++i) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
      std::perror("pipe");
      return 1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[2], &actions, nullptr, argv + 2, environ) != 0) {
      std::perror(argv[2]);
      return 1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The clock stops at the first byte; the rest is read so the program never blocks on a full pipe.
    char buffer[4096];
    bool wrote = false;
    auto first = start;
    for (;;) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n > 0 && !wrote) {
        first = std::chrono::steady_clock::now();
        wrote = true;
      }
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    ::close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s failed (status %d)\n", argv[2], status);
      return 1;
    }
    everyRunWrote = everyRunWrote && wrote;
    toOutput.ms.push_back(std::chrono::duration<double, std::milli>(first - start).count());
    toExit.ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  }
  std::printf("runs=%d\n", runs);
  if (everyRunWrote) toOutput.Print("to first output");
  toExit.Print("to exit");
  return 0;
}
