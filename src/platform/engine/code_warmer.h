#pragma once
// The program's own code read ahead of a heavy frame. The game scene's activation runs hundreds
// of hooks whose code has never run: each waits on memory for its instructions and on the kernel
// for its code page, which was most of that frame. Read through while the splash idles, the code
// sits in the cache and its pages are mapped when the activation comes. Reads only: nothing a
// run does or prints depends on it.
#include <cstddef>
#include <vector>

namespace gobble {

class CodeWarmer {
 public:
  CodeWarmer() = default;
  CodeWarmer(const CodeWarmer&) = delete;
  CodeWarmer& operator=(const CodeWarmer&) = delete;

  // Reads `bytes` more of the code (one byte per cache line), going round again after its end,
  // so the code stays warm however long a load waits.
  void Step(size_t bytes);

  // Bytes of the program's executable code (0 where it cannot be found).
  size_t CodeBytes();
  // Bytes read so far, passes included.
  size_t Read() const { return read_; }

 private:
  struct Range {
    const unsigned char* begin;
    size_t size;
  };
  void FindCode();

  std::vector<Range> ranges_;
  bool searched_ = false;
  size_t range_ = 0;   // where the next read goes on
  size_t offset_ = 0;
  size_t read_ = 0;
  unsigned sink_ = 0;  // what was read, so the reads stay
};

}  // namespace gobble
