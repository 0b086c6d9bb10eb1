#pragma once
// What the screens read of the remote settings store. The store registers itself as the
// instance while it exists; with none, readers fall back to their own behaviour for a missing
// store (which is not the same as a setting that reads false).
namespace gobble {

class IRemoteSettings {
 public:
  virtual ~IRemoteSettings() = default;
  // Whether the end-of-level minigame choice is switched on.
  virtual bool EndingMinigames() const = 0;
  // Whether the review prompt may show (a store that does not say lets it).
  virtual bool InAppReview() const { return true; }
};

struct RemoteSettingsInstance {
  static inline IRemoteSettings* Instance = nullptr;
};

}  // namespace gobble
