/*
 * Counts the foods of a tasting run and turns them into a verdict. A CannonLoadedSignal or
 * PipeLoadedSignal sets the number expected; after that Mouth reports a food it takes through
 * Test, and FoodCatcher reports a missed one through Count. Both calls end in Check, which counts
 * down and closes the run at the last food with the head's reaction, the win signal and the camera
 * pose. Mouth and FoodCatcher look at the same HasBeenEaten flag, which keeps a food counted as
 * missed from being tasted as well.
 */
#include "head/food_analyzer.h"

#include <cmath>

#include "core/signal_binding.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "stack/pickup.h"
#include "track/coins.h"

namespace gobble {

// The shares are taken of the loaded foods, so missed food lowers all three. Of 10 foods, 4
// terrible give 0.4 and Terrible whatever the rest; 2 terrible lose to 3 good, which makes Normal,
// but not to 2.
Taste TastingVerdict(float total, int terrible, int good, int hot) {
  float t = static_cast<float>(terrible) / total;
  float g = static_cast<float>(good) / total;
  float h = static_cast<float>(hot) / total;
  if (t >= 0.4f) return Taste::Terrible;
  // A tie between trash and good food goes to the trash; hot food takes no side.
  if (t > 0) return g > t ? Taste::Normal : Taste::Terrible;
  // Of 10 foods without trash, 3 hot give 0.3 and Hot; 1 hot of 2 has the share but not the count.
  return h >= 0.3f && hot >= 2 ? Taste::Hot : Taste::Normal;
}

// ---- FoodAnalyzer ----

namespace {
// SetPickups is overloaded, so the cast is needed to name one overload as a template argument.
constexpr auto kOnCannon = static_cast<void (FoodAnalyzer::*)(CannonLoadedSignal)>(&FoodAnalyzer::SetPickups);
constexpr auto kOnPipe = static_cast<void (FoodAnalyzer::*)(PipeLoadedSignal)>(&FoodAnalyzer::SetPickups);
}  // namespace

void FoodAnalyzer::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _signalFireable = Cast<ISignalFireable>(_signalBus);
  _headSpawner = Cast<IHeadFactory>(_headFactory);
  _rewarder = Cast<ICoinRewarder>(_coinRewarder);
}

void FoodAnalyzer::OnEnable() {
  if (!_signalObservable) return;
  _signalObservable->Subscribe(BindSignal<kOnPipe>(this));
  _signalObservable->Subscribe(BindSignal<kOnCannon>(this));
}

void FoodAnalyzer::OnDisable() {
  if (!_signalObservable) return;
  _signalObservable->Unsubscribe(BindSignal<kOnPipe>(this));
  _signalObservable->Unsubscribe(BindSignal<kOnCannon>(this));
}

void FoodAnalyzer::RemapReferences(const CloneMap& map) {
  _headFactory = map.Map(_headFactory);
  _coinRewarder = map.Map(_coinRewarder);
  _camPos = map.Map(_camPos);
}

void FoodAnalyzer::SetPickups(int ammoCount) {
  _pickupsLeft = ammoCount;
  _totalPickups = static_cast<float>(ammoCount);
}

void FoodAnalyzer::Test(Taste taste) {
  if (taste == Taste::Terrible) {
    ++_terribleTaste;
    _signalFireable->Fire(FoodEatenSignal(-_foodValue));
    _signalFireable->Fire(VibrationSignal(100));
    _signalFireable->Fire(CamShakeSignal());
  } else {
    if (taste == Taste::Hot)
      ++_hotTaste;
    else
      ++_goodTaste;
    _rewarder->Reward();
    _signalFireable->Fire(FoodEatenSignal(_foodValue));
  }
  _signalFireable->Fire(SoundSignal(SFx::FaceGulp));
  // Comes last: on the final food Check reads the taste counters and fires LevelWinSignal, on
  // which Hunger commits the values received so far.
  Check(true);
}

void FoodAnalyzer::Check(bool bite) {
  --_pickupsLeft;
  if (_pickupsLeft >= 1) {
    // A miss gives no bite, and the last food skips it because Eat starts its own chewing.
    if (bite)
      if (IHeadModel* head = _headSpawner->Head()) head->Bite();
    return;
  }
  Taste verdict = TastingVerdict(_totalPickups, _terribleTaste, _goodTaste, _hotTaste);
  if (IHeadModel* head = _headSpawner->Head()) head->Eat(verdict);
  _signalFireable->Fire(LevelWinSignal());
  Vec3 position = _camPos ? _camPos->transform().position() : Vec3{};
  Quat rotation = _camPos ? _camPos->transform().rotation() : Quat::Identity();
  _signalFireable->Fire(CamAdjustmentSignal(position, rotation, 0));
}

// ---- Mouth ----

void Mouth::Awake() {
  _taster = Cast<ITasteTester>(_foodAnalyzer);
  _splasher = Cast<ISplashMaker>(_splashes);
}

void Mouth::RemapReferences(const CloneMap& map) {
  _foodAnalyzer = map.Map(_foodAnalyzer);
  _splashes = map.Map(_splashes);
}

void Mouth::OnTriggerEnter(Collider& other) {
  Pickup* pickup = other.attachedObject().GetComponent<Pickup>();
  if (!pickup || pickup->HasBeenEaten) return;
  pickup->Digest();
  _taster->Test(pickup->Taste());
  _splasher->Splash(pickup->Paint());
}

// ---- FoodCatcher ----

void FoodCatcher::Awake() {
  _signalObservable = Cast<ISignalObservable>(_signalBus);
  _foodCounter = Cast<IFoodCounter>(_foodAnalyzer);
}

void FoodCatcher::OnEnable() {
  if (_signalObservable) _signalObservable->Subscribe(BindSignal<&FoodCatcher::OnFoodCapture>(this));
}

void FoodCatcher::OnDisable() {
  if (_signalObservable) _signalObservable->Unsubscribe(BindSignal<&FoodCatcher::OnFoodCapture>(this));
}

void FoodCatcher::RemapReferences(const CloneMap& map) {
  _foodAnalyzer = map.Map(_foodAnalyzer);
  _face = map.Map(_face);
  _leftPos = map.Map(_leftPos);
  _rightPos = map.Map(_rightPos);
}

void FoodCatcher::OnFoodCapture(FoodCaptureSignal signal) {
  if (!signal.Pickup || signal.Pickup->HasBeenEaten) return;
  StartRoutine(Catch(Ref<Pickup>(signal.Pickup)));
}

Routine FoodCatcher::Catch(Ref<Pickup> food) {
  Pickup* pickup = food.Get();
  if (!pickup) co_return;
  Vec3 at = pickup->transform().position();
  Vec3 face = _face->transform().position();
  auto rest = [food] {
    if (Pickup* p = food.Get()) p->Rest();
  };
  // Only x counts. With the face at x 0 and a range of 2, food at -1.5 jumps to the left spot,
  // while food at 3 drops 20 units straight down.
  if (std::fabs(at.x - face.x) < _bounceRange) {
    // Near the face: it bounces off to the side it hit.
    GameObject* side = at.x < face.x ? _leftPos : _rightPos;
    Vec3 landing = side->transform().position() + world().random().InsideUnitSphere() * _bounceDispersion;
    pickup->Jump(landing, _bounceHeight, _bounceDuration, _bounceSpin, _bounceScale, false, rest);
  } else {
    pickup->Jump({at.x, at.y - 20, at.z}, 0, _bounceDuration, _bounceSpin, _bounceScale, false, rest);
  }
  // The mouth may still take it in the next physics steps.
  co_await WaitSeconds{0.1f};
  // The food may be gone after the wait, so it is fetched again.
  pickup = food.Get();
  if (pickup && !pickup->HasBeenEaten) {
    // Set before counting, so that Mouth ignores this food if the bounce carries it in later.
    pickup->HasBeenEaten = true;
    _foodCounter->Count();
  }
}

}  // namespace gobble
