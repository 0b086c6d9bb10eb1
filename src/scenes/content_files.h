#pragma once
// The files a content load reads, each read once, and one fingerprint of them all. The build
// checks the shipped content and records its fingerprint; a start whose files have exactly
// that fingerprint need not check them again.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scenes/content_reader.h"

namespace gobble {

struct ContentFile {
  std::string name;  // as problems name it: "game.json", "levels/Meadow.json"
  bool read = false;  // false: it could not be opened
  std::string text;
};

struct ContentFiles {
  std::filesystem::path dir;
  bool folderFound = false;
  ContentFile game;                      // game.json
  std::vector<ContentFile> levels;       // levels/*.json, by file name
  std::vector<ContentFile> sections;     // the subsystem files, in ContentSections() order
  std::vector<ContentFile> stackLevels;  // stack_levels/*.json, by file name
};

// The file's JSON; one it could not open or parse is a problem ("$" path), as ReadJsonFile says.
std::optional<Json> ParseContentFile(const ContentFile& file, ContentProblems& problems);

// The .json files of `folder`, by file name, named "<shownPrefix>/<file name>".
std::vector<ContentFile> ReadContentFolder(const std::filesystem::path& folder, const std::string& shownPrefix);

// Everything LoadGameContent reads from `dir`, missing files included (as not read).
ContentFiles ReadContentFiles(const std::filesystem::path& dir);

// Names, presence and bytes of every file: any change to what a load reads changes it.
uint64_t ContentFingerprint(const ContentFiles& files);

// The fingerprint of the content this program's build checked and found sound; 0 (the default)
// when none. The program sets it at start (the build generates it); tests never do.
uint64_t CheckedContentFingerprint();
void SetCheckedContentFingerprint(uint64_t fingerprint);

}  // namespace gobble
