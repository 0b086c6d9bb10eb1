#pragma once
// How the minigame choice sees the minigames' card data, the cards and their builder.
#include <functional>
#include <string>

#include "core/enums.h"

namespace gobble {

class GameObject;
class Transform;
class RectTransform;
class Image;
class Button;
class Text;

using MinigameAction = std::function<void()>;

class IMinigameData {
 public:
  virtual ~IMinigameData() = default;
  virtual const std::string& Title() const = 0;
  virtual int Level() const = 0;  // unlock level, compared with the zero-based level number
  virtual const std::string& Icon() const = 0;  // sprite name
  virtual MinigameStatus Status() const = 0;
  virtual const MinigameAction& InternalCall() const = 0;  // starts it now
  virtual const MinigameAction& ExternalCall() const = 0;  // starts it after a rewarded ad
};

class IMinigameActionInjectable {
 public:
  virtual ~IMinigameActionInjectable() = default;
  virtual void SetInternalCall(MinigameAction action) = 0;
  virtual void SetExternalCall(MinigameAction action) = 0;
};

// The four minigames of the level's end.
enum class MinigameKind { Cannon, CatchTheFood, Mukbang, BurgerStack };

// Whether this build can put a minigame up (its template is registered). A start of one that
// can't be put up runs the cannon instead, as when no choice is offered at all.
class IMinigameAvailability {
 public:
  virtual ~IMinigameAvailability() = default;
  virtual bool IsAvailable(MinigameKind kind) const = 0;
};

class IMinigameButtonModel {
 public:
  virtual ~IMinigameButtonModel() = default;
  virtual Image* Icon() const = 0;
  virtual gobble::Button* Button() const = 0;
  virtual RectTransform* Card() const = 0;
  virtual Text* Title() const = 0;
  virtual Text* LockedLabel() const = 0;
};

enum class MinigameCardKind { Normal, Locked, Rewarded, Upcoming };

class IMinigameButtonFactory {
 public:
  virtual ~IMinigameButtonFactory() = default;
  virtual IMinigameButtonModel* GenerateNormal(Transform& parent) = 0;
  virtual IMinigameButtonModel* GenerateLocked(Transform& parent) = 0;
  virtual IMinigameButtonModel* GenerateRewarded(Transform& parent) = 0;
  virtual IMinigameButtonModel* GenerateUpcoming(Transform& parent) = 0;
  // Builds one card of `kind` ahead for the next Generate unless `copies` wait already; true
  // when it built one.
  virtual bool StockAhead(MinigameCardKind /*kind*/, size_t /*copies*/) { return false; }
};

class IMinigameButtonPopulator {
 public:
  virtual ~IMinigameButtonPopulator() = default;
  // The minigame that unlocks on this very level: its start, its card and its place in the row.
  virtual const MinigameAction& Action() const = 0;
  virtual RectTransform* Card() const = 0;
  virtual int Index() const = 0;
};

}  // namespace gobble
