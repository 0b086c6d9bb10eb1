#pragma once
// A minigame's card data (a shared asset per minigame) and its two start operations, which the
// minigame selection writes on the scene's first frame.
#include <string>

#include "minigames/minigame_interfaces.h"
#include "platform/engine/object.h"

namespace gobble {

class MinigameData final : public Object, public IMinigameData, public IMinigameActionInjectable {
 public:
  MinigameData() = default;
  MinigameData(std::string title, std::string icon, int level, MinigameStatus status)
      : _title(std::move(title)), _icon(std::move(icon)), _level(level), _status(status) {}
  const char* TypeName() const override { return "MinigameData"; }

  const std::string& Title() const override { return _title; }
  int Level() const override { return _level; }
  const std::string& Icon() const override { return _icon; }
  MinigameStatus Status() const override { return _status; }
  const MinigameAction& InternalCall() const override { return _internalCall; }
  const MinigameAction& ExternalCall() const override { return _externalCall; }

  void SetInternalCall(MinigameAction action) override { _internalCall = std::move(action); }
  void SetExternalCall(MinigameAction action) override { _externalCall = std::move(action); }

 private:
  std::string _title;
  std::string _icon;
  int _level = 0;
  MinigameStatus _status = MinigameStatus::Available;
  MinigameAction _internalCall;
  MinigameAction _externalCall;
};

}  // namespace gobble
