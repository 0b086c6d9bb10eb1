#pragma once
// The remote setting that picks the level milestone showing the level-complete interstitial.
// The remote settings store implements it next to its other settings and is reached through
// RemoteSettingsInstance; with no store (or a store without this setting) no level-complete
// interstitial is requested.
namespace gobble {

class IRemoteSettings;

class ILevelEndInterstitialSetting {
 public:
  virtual ~ILevelEndInterstitialSetting() = default;
  // The milestone index (0..3) that requests "Level_Complete"; any other value requests none.
  virtual int LevelEndInterstitial() const = 0;
};

// The setting of the registered remote settings store, or none.
const ILevelEndInterstitialSetting* LevelEndInterstitialSetting();

}  // namespace gobble
