#pragma once
// The five remotely tunable settings (minigame choice, review prompt, idle stop, level-end
// interstitial, interstitial pacing). One instance for the run: a second copy destroys itself.
// The scene data's values are the defaults; every completed fetch refreshes them.
#include <string>

#include "ads/level_end_setting.h"
#include "platform/engine/component.h"
#include "screens/remote_settings_access.h"

namespace gobble {

class CustomRemoteSettings : public Component {
  GOBBLE_COMPONENT(CustomRemoteSettings)
 public:
  template <class T>
  class RemoteValue {
   public:
    RemoteValue() = default;
    RemoteValue(std::string key, T value) : Value(value), _key(std::move(key)) {}
    const std::string& Key() const { return _key; }
    T Value{};

   private:
    std::string _key;
  };

  static inline CustomRemoteSettings* Instance = nullptr;

  // Scene data.
  RemoteValue<bool> _endingMinigames;
  RemoteValue<bool> _inAppReview;
  RemoteValue<bool> _stopOnNoInput;
  RemoteValue<int> _levelEndInterstitial;
  RemoteValue<float> _interstitialDelay;

  RemoteValue<bool>& EndingMinigames() { return _endingMinigames; }
  RemoteValue<bool>& InAppReview() { return _inAppReview; }
  RemoteValue<bool>& StopOnNoInput() { return _stopOnNoInput; }
  RemoteValue<int>& LevelEndInterstitial() { return _levelEndInterstitial; }
  RemoteValue<float>& InterstitialDelay() { return _interstitialDelay; }
  const RemoteValue<bool>& EndingMinigames() const { return _endingMinigames; }
  const RemoteValue<bool>& InAppReview() const { return _inAppReview; }
  const RemoteValue<bool>& StopOnNoInput() const { return _stopOnNoInput; }
  const RemoteValue<int>& LevelEndInterstitial() const { return _levelEndInterstitial; }
  const RemoteValue<float>& InterstitialDelay() const { return _interstitialDelay; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  template <class T>
  void AddOrUpdateValue(const RemoteValue<T>& data);
  void FetchData();
  void PopulateBoolValue(RemoteValue<bool>& data);
  void PopulateIntValue(RemoteValue<int>& data);
  void PopulateFloatValue(RemoteValue<float>& data);

 private:
  // What the screens, the minigame choice and the ads read, through their narrow interfaces.
  class View : public IRemoteSettings, public ILevelEndInterstitialSetting {
   public:
    const CustomRemoteSettings* s = nullptr;
    bool EndingMinigames() const override { return s->_endingMinigames.Value; }
    int LevelEndInterstitial() const override { return s->_levelEndInterstitial.Value; }
  };
  View _view;
  bool _registered = false;
};

}  // namespace gobble
