/*
 * Loads the content folder into memory and boils it down to one 64-bit fingerprint.
 * ReadContentFiles gathers the files in a fixed order, ContentFingerprint mixes them in that
 * order, and ParseContentFile turns a loaded file into JSON without touching the disk again. A
 * failed read is carried as a flag until parsing, where it becomes a reported problem.
 */
#include "scenes/content_files.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/json/json_text.h"
#include "scenes/content_sections.h"
#include "scenes/stack_levels.h"

namespace gobble {

namespace fs = std::filesystem;

namespace {

uint64_t g_checkedFingerprint = 0;

// `path` is what gets opened and `name` is what problems and the fingerprint see, so moving the
// whole folder does not change the fingerprint.
ContentFile ReadOne(const std::string& path, std::string name) {
  ContentFile f;
  f.name = std::move(name);
  f.read = ReadWholeFile(path.c_str(), f.text);
  return f;
}

// Eight bytes a step: the fingerprint is taken at every start over the whole folder.
struct Mix {
  uint64_t h = 0x9e3779b97f4a7c15ULL;
  // `r` must lie between 1 and 63, since a shift by 64 is undefined; the callers pass 31 and 27.
  static uint64_t Rotl(uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }
  void Word(uint64_t w) {
    w *= 0x87c37b91114253d5ULL;
    w = Rotl(w, 31);
    w *= 0x4cf5ad432745937fULL;
    h ^= w;
    h = Rotl(h, 27) * 5 + 0x52dce729;
  }
  // The length goes in first, so "ab" then "c" differs from "a" then "bc", and zero padding
  // differs from real zero bytes. An 11-byte string gives its length, one full word and a tail of
  // 3 bytes padded with zeros.
  void Bytes(const std::string& s) {
    Word(s.size());
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t w;
      // Copying avoids an unaligned read. The word takes the machine's byte order, so fingerprints
      // compare only between machines of the same order.
      std::memcpy(&w, s.data() + i, 8);
      Word(w);
    }
    uint64_t tail = 0;
    std::memcpy(&tail, s.data() + i, s.size() - i);
    Word(tail);
  }
  void File(const ContentFile& f) {
    Bytes(f.name);
    // Tells a file that could not be opened from an empty one, as both have empty text.
    Word(f.read ? 1 : 0);
    Bytes(f.text);
  }
  // Works on a copy of the state and spreads its high bits into the low ones.
  uint64_t Final() const {
    uint64_t x = h;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
  }
};

}  // namespace

std::optional<Json> ParseContentFile(const ContentFile& file, ContentProblems& problems) {
  if (!file.read) {
    problems.Add(file.name, "$", "cannot open file");
    return std::nullopt;
  }
  JsonTextResult parsed = ParseJsonText(file.text);
  if (!parsed.value) {
    problems.Add(file.name, "$", "not valid JSON: " + parsed.error);
    return std::nullopt;
  }
  return std::move(parsed.value);
}

std::vector<ContentFile> ReadContentFolder(const fs::path& folder, const std::string& shownPrefix) {
  // Plain names rather than paths: this runs at every start.
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list and no problem.
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string_view name = e->d_name;
      // As a path's extension: "x.json", not ".json".
      if (name.size() > 5 && name.substr(name.size() - 5) == ".json") names.emplace_back(name);
    }
    ::closedir(d);
  }
  // readdir promises no order; without the sort, the same files could give different fingerprints.
  std::sort(names.begin(), names.end());
  std::vector<ContentFile> files;
  files.reserve(names.size());
  const std::string dir = folder.string() + "/";
  for (std::string& n : names) files.push_back(ReadOne(dir + n, shownPrefix + "/" + n));
  return files;
}

ContentFiles ReadContentFiles(const fs::path& dir) {
  ContentFiles files;
  files.dir = dir;
  std::error_code ec;
  files.folderFound = fs::is_directory(dir, ec);
  // Leaves the lists empty and the game file marked as not read.
  if (!files.folderFound) return files;
  const std::string root = dir.string() + "/";
  files.game = ReadOne(root + "game.json", "game.json");
  files.levels = ReadContentFolder(dir / "levels", "levels");
  for (const ContentSection& section : ContentSections()) files.sections.push_back(ReadOne(root + section.file, section.file));
  files.stackLevels = ReadContentFolder(dir / kStackLevelsFolder, kStackLevelsFolder);
  return files;
}

uint64_t ContentFingerprint(const ContentFiles& files) {
  Mix m;
  m.Word(files.folderFound ? 1 : 0);
  m.File(files.game);
  for (const auto* list : {&files.levels, &files.sections, &files.stackLevels}) {
    // Mixing the count marks where a list ends, so a file moved from one list to the next changes
    // the result.
    m.Word(list->size());
    for (const ContentFile& f : *list) m.File(f);
  }
  return m.Final();
}

uint64_t CheckedContentFingerprint() { return g_checkedFingerprint; }
void SetCheckedContentFingerprint(uint64_t fingerprint) { g_checkedFingerprint = fingerprint; }

}  // namespace gobble
