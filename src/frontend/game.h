#pragma once
// One run of the game, whatever front end shows it: the world, the preference store, the
// content, the shared assets and the scenes. Front ends step it and read it.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "frontend/options.h"
#include "platform/log/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/services_settings.h"
#include "scenes/game_setup.h"

namespace gobble {

class AudioOutput;
class ReviewService;
class FilePrefsStore;
class FileLogSink;
class PrefsStore;
class Services;

class Game {
 public:
  explicit Game(const GameOptions& options);
  ~Game();

  // Loads and validates the content, opens the preference store and builds the start-up scene.
  // False (with every problem written to `err`) when the content is bad; nothing half-loads.
  bool Boot(std::ostream& err);
  // One frame: steps the world, then writes changed stored values through to disk.
  void Step(float dt);
  // Saves now (focus loss, quit).
  void Save();
  void NotifyFocus(bool focused);
  void NotifyQuit();

  // Where the world's sound goes (the window's mixer or a recording); the game keeps it and
  // lets it catch up after every frame.
  void SetAudioOutput(std::unique_ptr<AudioOutput> output);
  AudioOutput* audioOutput() const { return audioOutput_.get(); }
  // Headless, or where no audio device opens: what plays is recorded (and written to the
  // options' audio log when set), and the log says so once, at `level`.
  void UseRecordingAudio(const std::string& why, LogLevel level);

  // The store's review service of this run (registered as the instance while the game lives).
  ReviewService& reviewService() { return *reviewService_; }

  World& world() { return *world_; }
  const GameSetup& setup() const { return setup_; }
  GameSetup& setup() { return setup_; }
  PrefsStore& prefs();
  // Why the last save of the stored values failed; empty when it worked.
  std::string SaveError() const;
  // The outside services of this run (made by Boot).
  Services& services() { return *services_; }
  // Returns once every save handed to the writer thread is on disk (or failed).
  void WaitForSaves();
  // The preference file (empty before Boot).
  std::filesystem::path PrefsFile() const;

  // A 64-bit hash of the world state: every scene object's pose and active flag, every stored
  // value. Same flags and seed give the same hash.
  uint64_t StateHash() const;

 private:
  // The device facts: the services settings headless, the real machine in a window.
  void ApplyDeviceFacts();

  GameOptions options_;
  std::unique_ptr<World> world_;
  std::unique_ptr<FilePrefsStore> filePrefs_;
  bool saveToastShown_ = false;
  std::unique_ptr<FileLogSink> logFile_;
  std::unique_ptr<AudioOutput> audioOutput_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<ReviewService> reviewService_;
  GameSetup setup_;
};

// The services settings this run uses (--services, DATA/services.json, the shipped file);
// problems are added to `problems`.
ServicesSettings LoadServices(const GameOptions& options, ContentProblems& problems);

// Every validation without running the game: content files and the stored progress.
// Returns the number of problems (each printed to `out`).
size_t CheckContent(const GameOptions& options, std::ostream& out);

}  // namespace gobble
