/*
 * Builds a small world around the player and lets a test drive it frame by frame. PlayerRig's
 * constructor sets the static touch and observer state, creates and wires the objects inside one
 * batch, then runs one frame; its destructor resets that static state. A test queues pointer
 * events with Down, MoveTo and Up, steps the world with Frames or Seconds so that they take
 * effect, and reads the outcome from X, the component pointers or the entries of BusLog.
 */
#pragma once
// A player as the game scene wires it, on a bare world: a camera where the game puts it, a
// full-screen touch field fed by real pointer events, the player root with steering, the
// manager and its five handlers, and a recorder of what goes out on the bus.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/global_values.h"
#include "core/signal_bus.h"
#include "core/signals.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/ui/graphic.h"
#include "player/fall_handler.h"
#include "player/fixed_touch_field.h"
#include "player/input_observer.h"
#include "player/jump_handler.h"
#include "player/player_manager.h"
#include "player/poison_handler.h"
#include "player/range_handler.h"
#include "player/rocket_handler.h"
#include "player/swerve.h"
#include "scenes/ui_builder.h"
#include "track/triggers.h"

namespace gobble::player_test {

// Frames and Seconds both step by this fixed amount, so results do not depend on the speed of the
// machine.
inline constexpr float kDt = 1.0f / 60.0f;

// The level's normalised speed, set by the test.
struct SpeedSource : IProvider<float> {
  float value = 1.0f;
  float Value() const override { return value; }
};

// Names of the signals fired, in order; sounds as "Sound:<effect>".
class BusLog {
 public:
  explicit BusLog(SignalBus& bus) : _bus(bus) {}
  template <class S>
  void Record(std::string name) {
    // The payload is dropped and just the name is kept. The listener holds this, so the log must
    // stay at one address while signals can still fire.
    _bus.Subscribe(SignalListener<S>::From([this, name](S) { entries.push_back(name); }));
  }
  // Sounds need their own listener because the entry is built from the payload, while Record
  // stores one fixed name per signal type. Both append to the same vector, so the order between a
  // sound and another signal can be checked.
  void RecordSounds() {
    _bus.Subscribe(
        SignalListener<SoundSignal>::From([this](SoundSignal s) { entries.push_back("Sound:" + ToString(s.Sfx)); }));
  }
  // Adds one for each exact match: entries A, B, A give 2 for A. A signal type that was not
  // recorded counts 0 even if it was fired.
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& e : entries) n += e == name;
    return n;
  }
  std::vector<std::string> entries;

 private:
  SignalBus& _bus;
};

struct RigOptions {
  float minRange = -2.0f;
  float maxRange = 2.0f;
  bool withObserver = false;
  // Read only when withObserver is set; an empty optional and false are different answers.
  std::optional<bool> stopOnNoInput;  // what the remote store answers (nullopt: no store)
  float delay = 1.0f;

  static RigOptions Range(float lo, float hi) {
    RigOptions o;
    o.minRange = lo;
    o.maxRange = hi;
    return o;
  }
  // With the input observer, and what the remote store answers for its switch.
  static RigOptions Observing(std::optional<bool> answer, float delay = 1.0f) {
    RigOptions o;
    o.withObserver = true;
    o.stopOnNoInput = answer;
    o.delay = delay;
    return o;
  }
};

struct PlayerRig {
  // Must stay the first member: bus, camTarget, normalized and log are initialised from it,
  // directly or through bus, in declaration order.
  World world;
  SignalBus* bus = world.CreateAsset<SignalBus>("Bus");
  GlobalTransform* camTarget = world.CreateAsset<GlobalTransform>("Cam Target");
  GlobalFloatProperty* normalized = world.CreateAsset<GlobalFloatProperty>("Normalized Speed");
  SpeedSource speed;
  BusLog log{*bus};
  // The constructor fills these pointers and the rig never deletes them, since the world creates
  // the objects. observer stays null unless withObserver is set.
  Camera* cam = nullptr;
  GameObject* field = nullptr;
  GameObject* root = nullptr;
  GameObject* burger = nullptr;
  GameObject* trigger = nullptr;
  GameObject* seat = nullptr;
  Swerve* swerve = nullptr;
  FallHandler* fall = nullptr;
  JumpHandler* jump = nullptr;
  RangeHandler* range = nullptr;
  RocketHandler* rocket = nullptr;
  PoisonHandler* poison = nullptr;
  PlayerManager* manager = nullptr;
  InputObserver* observer = nullptr;

  explicit PlayerRig(RigOptions o = {}) {
    FixedTouchField::ResetGlobals();
    if (o.withObserver) {
      // Copied out so that the stored function captures the answer by value; o is gone once the
      // constructor returns, but the static function remains.
      std::optional<bool> answer = o.stopOnNoInput;
      InputObserver::StopOnNoInput = [answer] { return answer; };
    }
    normalized->Provide(&speed);
    world.templates().Register(PoisonHandler::kEffectPath, [](World& w) {
      GameObject* orb = w.CreateGameObject("Poison Orb");
      orb->AddComponent<ParticleSystem>()->main.stopAction = ParticleStopAction::Destroy;
      return orb;
    });

    // The manager and its handlers point at each other, so no order of creation could have all the
    // pointers ready. The batch stays open until the last field is set.
    world.BeginBatch();
    GameObject* camObj = world.CreateGameObject("Main Camera");
    camObj->tag = Camera::kMainCameraTag;
    camObj->transform().SetPosition({0, 7, -9});
    // The direction is (0, -6, 17), mostly forward and a little down. A player at the origin is
    // sqrt(49 + 81), about 11.4 units, from the camera.
    camObj->transform().SetRotation(Quat::LookRotation(Vec3{0, 1, 8} - Vec3{0, 7, -9}));
    cam = camObj->AddComponent<Camera>();

    GameObject* canvas = MakeCanvas(world, "Canvas", 0);
    Image* image = MakeImage(world, "Touch Field", canvas->transform(), UiRect::Stretch(), Color::Clear(), true);
    field = &image->gameObject();
    field->AddComponent<FixedTouchField>()->_signalBus = bus;

    root = world.CreateGameObject("Player");
    burger = world.CreateGameObject("Burger", &root->transform());
    trigger = world.CreateGameObject("Player Trigger", &root->transform());
    // With a width of 0.8 the body reaches 0.4 to each side of the root; the steering tests add
    // that half width to an obstacle's own.
    trigger->AddComponent<BoxCollider>(Vec3{0.8f, 1.8f, 0.6f}, true);
    trigger->AddComponent<Triggerer>();
    swerve = root->AddComponent<Swerve>();
    swerve->_minRange = o.minRange;
    swerve->_maxRange = o.maxRange;
    fall = root->AddComponent<FallHandler>();
    fall->_fallSpeed = -5;
    jump = root->AddComponent<JumpHandler>();
    range = root->AddComponent<RangeHandler>();
    range->_curveDurationInner = 0.5f;
    range->_curveDurationOuter = 1.0f;
    range->_doubleRampDuration = 0.4f;
    poison = root->AddComponent<PoisonHandler>();
    poison->_localPos = {0, 2, 0};
    poison->_duration = 2;
    GameObject* holder = world.CreateGameObject("Rocket Holder", &root->transform());
    seat = world.CreateGameObject("Seat", &holder->transform());
    seat->transform().SetLocalPosition({0, 0.5f, 0});
    rocket = holder->AddComponent<RocketHandler>();
    rocket->_seat = &seat->transform();
    rocket->_sensitivity = 100;
    rocket->_damping = 0.05f;
    rocket->_range = 20;
    rocket->_duration = 0.5f;
    manager = root->AddComponent<PlayerManager>();
    manager->_signalBus = bus;
    manager->_camTarget = camTarget;
    manager->_normalizedSpeed = normalized;
    manager->_movementController = swerve;
    manager->_fallHandler = fall;
    manager->_jumpHandler = jump;
    manager->_rangeHandler = range;
    manager->_rocketHandler = rocket;
    manager->_poisonHandler = poison;
    manager->_triggerer = trigger;
    manager->_burger = &burger->transform();
    manager->_reviveDuration = 0.5f;
    // Back pointers, possible only now that the manager exists.
    fall->_playerManager = manager;
    jump->_manager = manager;
    rocket->_manager = manager;
    if (o.withObserver) {
      observer = root->AddComponent<InputObserver>();
      observer->_signalBus = bus;
      observer->_swerve = swerve;
      observer->_delay = o.delay;
    }
    world.EndBatch();
    world.Step(kDt);  // first frame: the touch field starts reporting
  }
  // Clears the static state so that a later test without an observer does not inherit this rig's
  // answer or a finger left down.
  ~PlayerRig() {
    FixedTouchField::ResetGlobals();
    InputObserver::StopOnNoInput = nullptr;
  }
  // The log's listeners and the normalized property hold addresses of members, so a copied or
  // moved rig would leave them pointing at the old one.
  PlayerRig(const PlayerRig&) = delete;
  PlayerRig& operator=(const PlayerRig&) = delete;

  void Frames(int n) { world.Step(kDt, n); }
  // Rounds to the nearest whole frame: 2.9 seconds become 174 frames and 0.15 become 9. Without
  // the added half, a quotient just under a whole number would lose a frame.
  void Seconds(float s) { world.Step(kDt, static_cast<int>(s / kDt + 0.5f)); }
  void Down(Vec2 px) { world.input().QueuePointer(PointerEventKind::Down, px); }
  void MoveTo(Vec2 px) { world.input().QueuePointer(PointerEventKind::Move, px); }
  void Up(Vec2 px) { world.input().QueuePointer(PointerEventKind::Up, px); }

  float X() const { return root->transform().position().x; }
  // Screen pixels between two world x at the player's depth, as the swerve sees them.
  float PixelsPerUnit() const {
    // Projects two pixels 100 apart to the player's distance and divides by the gap in world x: a
    // gap of 2 units would give 50 pixels per unit. The distance depends on where the root is now,
    // so a value taken before a long sideways move is slightly off after it.
    float d = Distance(cam->transform().position(), root->transform().position());
    Vec3 a = cam->ScreenToWorldPoint({0, 480, d});
    Vec3 b = cam->ScreenToWorldPoint({100, 480, d});
    return 100.0f / (b.x - a.x);
  }
  bool Steering() const { return swerve->Move(); }
  // Tells whether the trigger object is switched on, not whether it overlaps something.
  bool Touching() const { return trigger->activeSelf(); }
};

}  // namespace gobble::player_test
