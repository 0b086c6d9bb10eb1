#pragma once
// How the minigames, the faces and the tasting reach the eating head and its helpers.
#include <functional>
#include <string>

#include "core/enums.h"

namespace gobble {

class GameObject;
class AnimatorController;

class IHeadModel {
 public:
  virtual ~IHeadModel() = default;
  virtual GameObject& HeadObject() const = 0;
  virtual void Bite() = 0;
  // Chews, then keeps the reaction until the level is refreshed.
  virtual void Eat(Taste taste) = 0;
  virtual void Smile() = 0;
  // Chews and reacts; unless `win`, it then goes back to rest and runs `callback`. A pending
  // callback is replaced.
  virtual void Feed(Taste taste, bool win, std::function<void()> callback) = 0;
  // Opening stops every reaction at once (and runs a pending callback); closing only closes.
  virtual void Mouth(bool open) = 0;
  virtual void SetController(AnimatorController* controller) = 0;
};

class IHeadFactory {
 public:
  virtual ~IHeadFactory() = default;
  // The head spawned last, or none.
  virtual IHeadModel* Head() const = 0;
  virtual IHeadModel* Spawn() = 0;
};

class IHeadAnimator {
 public:
  virtual ~IHeadAnimator() = default;
  virtual void Bite() = 0;
  virtual void Chew() = 0;
  virtual void SmileNormal() = 0;
  virtual void SmileForced() = 0;
  virtual void Spicy() = 0;
  virtual void Disgust() = 0;
  virtual void Mouth(bool open) = 0;
  virtual void ResetState() = 0;
  virtual void InstantReset() = 0;
  virtual void SetController(AnimatorController* controller) = 0;
};

class IHeadTextureChanger {
 public:
  virtual ~IHeadTextureChanger() = default;
  virtual void Normal() = 0;
  virtual void Spicy() = 0;
  virtual void Disgust() = 0;
};

class ITasteTester {
 public:
  virtual ~ITasteTester() = default;
  // One food of the tasting run reached the mouth.
  virtual void Test(Taste taste) = 0;
};

class IFoodCounter {
 public:
  virtual ~IFoodCounter() = default;
  // One food of the tasting run missed the mouth.
  virtual void Count() = 0;
};

class ISplashMaker {
 public:
  virtual ~ISplashMaker() = default;
  virtual void Splash(Paint paint) = 0;
};

class ISplashVanisher {
 public:
  virtual ~ISplashVanisher() = default;
  virtual void Clear() = 0;
};

class ISplashInjector {
 public:
  virtual ~ISplashInjector() = default;
  virtual void Inject(Paint paint, bool clear) = 0;
};

// "Heads/Eat/07": a face's template path, the index written with at least two digits.
std::string FaceTemplatePath(const char* folder, int index);

}  // namespace gobble
