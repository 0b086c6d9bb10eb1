// The cached, grouped broadphase against a plain every-pair test of the volumes computed from
// the transforms, under random moves, re-parenting, scaling (also non-uniform and zero),
// switching, re-shaping, creation and destruction. Pairs within a hair of touching may go
// either way (the two computations round differently); everything else must match exactly.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "physics_test_util.h"

namespace gobble::testing {
namespace {

constexpr float kHair = 1e-3f;

// Maybe marks a pair too close to touching to judge: it may fire an enter or not.
enum class In { No, Maybe, Yes };

// Grows a shape by a margin, or shrinks it when the margin is negative. Sizes stop at zero,
// because a volume flattened by a zero scale would otherwise get negative extents.
WorldShape Grown(WorldShape s, float by) {
  s.half = {std::max(0.0f, s.half.x + by), std::max(0.0f, s.half.y + by), std::max(0.0f, s.half.z + by)};
  s.radius = std::max(0.0f, s.radius + by);
  return s;
}

// Builds a random world from a seed, changes it between frames and compares the engine's enters
// and ray hits with direct tests of the shapes. All draws come from one generator, so a draw added
// or removed anywhere changes the rest of the run for that seed.
class Fuzz {
 public:
  explicit Fuzz(uint32_t seed) : rng_(seed) {}

  float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  int I(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(float p) { return U(0, 1) < p; }
  // Braces evaluate from left to right, so the three draws keep their order.
  Vec3 V(float r) { return {U(-r, r), U(-r, r), U(-r, r)}; }

  GameObject* AddVolume(Transform* parent) {
    // The number only rises, so a name is not used again after its object is destroyed.
    // StepAndCheck relies on this to turn names back into colliders.
    std::string name = "o" + std::to_string(next_++);
    GameObject* go = w_.Object(name, V(3.5f), parent);
    go->transform().SetLocalEulerAngles({U(0, 360), U(0, 360), U(0, 360)});
    bool trigger = Chance(0.6f);
    // Draws in statements of their own: the order of a call's arguments differs by compiler,
    // and the same seed must build the same world under each.
    switch (I(0, 2)) {
      case 0: {
        Vec3 size{U(0.3f, 2), U(0.3f, 2), U(0.3f, 2)};
        go->AddComponent<BoxCollider>(size, trigger, V(0.3f));
        break;
      }
      case 1: {
        float radius = U(0.2f, 1);
        go->AddComponent<SphereCollider>(radius, trigger, V(0.3f));
        break;
      }
      default: {
        float radius = U(0.2f, 0.6f), height = U(0.5f, 3);
        auto direction = static_cast<CapsuleCollider::Direction>(I(0, 2));
        go->AddComponent<CapsuleCollider>(radius, height, direction, trigger, V(0.3f));
        break;
      }
    }
    go->AddComponent<EnterSpy>(&w_.lines);
    go->layer = I(0, 3);
    leaves_.push_back(go);
    return go;
  }

  // Makes 27 + 2 + 6 + 8 = 43 volumes: some two levels deep, some under one parent, and eight with
  // no parent. Level must stay first in containers_, since RandomOp moves it by that index.
  void Build() {
    GameObject* level = w_.Object("Level", {0, 0, 0});
    containers_.push_back(level);
    for (int r = 0; r < 3; ++r) {
      GameObject* row = w_.Object("Row" + std::to_string(r), V(2), &level->transform());
      containers_.push_back(row);
      for (int i = 0; i < 9; ++i) AddVolume(&row->transform());
    }
    GameObject* player = w_.Object("Player", {0, 0, 0});
    containers_.push_back(player);
    for (int i = 0; i < 2; ++i) AddVolume(&player->transform());
    GameObject* spinner = w_.Object("Spinner", V(2));
    // The children have rotations of their own, so this uneven scale acts at a slant to their
    // axes.
    spinner->transform().SetLocalScale({1, 2, 0.5f});
    containers_.push_back(spinner);
    for (int i = 0; i < 6; ++i) AddVolume(&spinner->transform());
    for (int i = 0; i < 8; ++i) AddVolume(nullptr);
  }

  // Needs a non-empty list. RandomOp keeps it so by not destroying when fewer than 20 leaves are
  // left.
  GameObject* AnyLeaf() { return leaves_[static_cast<size_t>(I(0, static_cast<int>(leaves_.size()) - 1))]; }
  GameObject* AnyContainer() {
    return containers_[static_cast<size_t>(I(0, static_cast<int>(containers_.size()) - 1))];
  }

  // A switched collider starts afresh: its pairs count as apart in the frame before, even if it
  // went off and on again between two steps.
  void MarkSubtree(GameObject* go) {
    for (Collider* c : go->GetComponentsInChildren<Collider>(true)) restarted_.insert(c->CreationOrder());
  }

  void RandomOp() {
    switch (I(0, 12)) {
      // Moves the whole level at once, rows and their volumes included, without touching the
      // children's own local transforms.
      case 0: {
        Transform& t = containers_[0]->transform();
        t.SetLocalPosition(V(2));
        t.Rotate({0, U(-5, 5), 0});
        break;
      }
      case 1: {
        Transform& t = AnyContainer()->transform();
        t.SetLocalPosition(V(2));
        break;
      }
      case 2: {
        Transform& t = AnyLeaf()->transform();
        Vec3 p = t.localPosition() + V(0.5f);
        // A leaf that drifts more than 5 from its parent's origin is drawn again near it, so the
        // volumes stay crowded enough to meet.
        t.SetLocalPosition(p.Length() > 5 ? V(3) : p);
        break;
      }
      case 3:
        AnyLeaf()->transform().Rotate({U(-40, 40), U(-40, 40), 0});
        break;
      case 4: {
        GameObject* leaf = AnyLeaf();
        GameObject* to = Chance(0.2f) ? nullptr : AnyContainer();
        // Leaves go only under containers, and containers are not re-parented, so no cycle can
        // form.
        leaf->transform().SetParent(to ? &to->transform() : nullptr, Chance(0.5f));
        break;
      }
      case 5: {
        Collider* c = AnyLeaf()->GetComponent<Collider>();
        c->SetEnabled(!c->enabled());
        restarted_.insert(c->CreationOrder());
        break;
      }
      case 6: {
        GameObject* go = Chance(0.7f) ? AnyLeaf() : AnyContainer();
        go->SetActive(!go->activeSelf());
        MarkSubtree(go);
        break;
      }
      case 7: {
        Collider* c = AnyLeaf()->GetComponent<Collider>();
        if (auto* b = dynamic_cast<BoxCollider*>(c)) b->SetSize({U(0.3f, 2), U(0.3f, 2), U(0.3f, 2)});
        if (auto* s = dynamic_cast<SphereCollider*>(c)) s->SetRadius(U(0.2f, 1));
        if (auto* k = dynamic_cast<CapsuleCollider*>(c)) k->SetHeight(U(0.5f, 3));
        c->SetCenter(V(0.3f));
        break;
      }
      case 8: {
        Collider* c = AnyLeaf()->GetComponent<Collider>();
        // Not marked as restarted: a pair that still has a trigger goes on overlapping and must
        // not fire again. A pair of two solids was classed No, so it can fire once one of them
        // becomes a trigger.
        c->SetIsTrigger(!c->isTrigger());
        break;
      }
      case 9: {
        Transform& t = AnyContainer()->transform();
        // One time in ten the factor is zero, which flattens the subtree on the y axis alone or on
        // all three.
        float k = Chance(0.1f) ? 0.0f : U(0.5f, 1.5f);
        t.SetLocalScale(Chance(0.5f) ? Vec3{k, k, k} : Vec3{U(0.5f, 1.5f), k, U(0.5f, 1.5f)});
        break;
      }
      case 10: {
        GameObject* go = AnyContainer();
        // No operation takes a group away again, so the world gathers them as the run goes on.
        if (!go->GetComponent<ColliderGroup>()) go->AddComponent<ColliderGroup>();
        break;
      }
      case 11: {
        if (leaves_.size() < 20) break;
        size_t i = static_cast<size_t>(I(0, static_cast<int>(leaves_.size()) - 1));
        w_.world.Destroy(leaves_[i]);
        // Erased at once, since a later operation in the same frame could otherwise pick the
        // destroyed object.
        leaves_.erase(leaves_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
      default: {
        GameObject* parent = Chance(0.3f) ? nullptr : AnyContainer();
        AddVolume(parent ? &parent->transform() : nullptr);
        break;
      }
    }
  }

  std::vector<Collider*> LiveColliders() const {
    std::vector<Collider*> out;
    for (GameObject* go : leaves_)
      if (auto* c = go->GetComponent<Collider>(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
  }

  // Two solids, or two colliders of one object, make no pair. For the rest, a pair apart even when
  // grown is No, and one that overlaps even when shrunk is Yes. Two balls of radius 0.5 with
  // centres 1.001 apart overlap when grown (1.002) but not when shrunk (0.998), so they are Maybe.
  static In Classify(const Collider& a, const Collider& b) {
    if (&a.gameObject() == &b.gameObject() || (!a.isTrigger() && !b.isTrigger())) return In::No;
    WorldShape sa = a.ComputeWorldShape(), sb = b.ComputeWorldShape();
    if (!Overlap(Grown(sa, kHair), Grown(sb, kHair))) return In::No;
    if (Overlap(Grown(sa, -kHair), Grown(sb, -kHair))) return In::Yes;
    return In::Maybe;
  }

  using Key = std::pair<uint64_t, uint64_t>;

  // Runs one frame and checks its enters against the plain test.
  void StepAndCheck(int frame) {
    std::map<Key, In> now;
    std::map<uint64_t, std::string> names;
    std::map<std::string, uint64_t> orderOf;
    auto live = LiveColliders();
    for (Collider* c : live) {
      names[c->CreationOrder()] = c->gameObject().name;
      orderOf[c->gameObject().name] = c->CreationOrder();
    }
    for (size_t i = 0; i < live.size(); ++i)
      for (size_t j = i + 1; j < live.size(); ++j) {
        Collider* a = live[i];
        Collider* b = live[j];
        // The lower creation order goes first, so a pair has one key whichever way it is met.
        if (a->CreationOrder() > b->CreationOrder()) std::swap(a, b);
        In in = Classify(*a, *b);
        if (in != In::No) now[{a->CreationOrder(), b->CreationOrder()}] = in;
      }
    // The state a pair had in the last checked frame. A restarted collider on either side makes it
    // No, so an overlap that went on must fire anew.
    auto before = [&](const Key& k) {
      if (restarted_.count(k.first) || restarted_.count(k.second)) return In::No;
      auto it = previous_.find(k);
      return it == previous_.end() ? In::No : it->second;
    };

    std::vector<std::string> heard = w_.Step();
    // Both objects of a pair have a spy, so one enter gives two lines in a row, such as "o3<o7"
    // and "o7<o3".
    ASSERT_EQ(heard.size() % 2, 0u) << "frame " << frame;
    std::set<Key> reported;
    Key last{0, 0};
    for (size_t i = 0; i < heard.size(); i += 2) {
      auto split = [](const std::string& l) {
        size_t p = l.find('<');
        return std::make_pair(l.substr(0, p), l.substr(p + 1));
      };
      auto [x, y] = split(heard[i]);
      ASSERT_EQ(heard[i + 1], y + "<" + x) << "frame " << frame;
      // Checked before the lookups below, which would add an unknown name with order 0.
      ASSERT_TRUE(orderOf.count(x) && orderOf.count(y)) << heard[i] << " frame " << frame;
      Key k{orderOf[x], orderOf[y]};
      ASSERT_LT(k.first, k.second) << "older collider's side first, frame " << frame;
      // The strict comparison also refuses a pair reported twice in one frame.
      ASSERT_TRUE(last < k) << "pairs in creation order, frame " << frame;
      last = k;
      reported.insert(k);
      auto it = now.find(k);
      EXPECT_TRUE(it != now.end()) << heard[i] << " fired without overlapping, frame " << frame;
      EXPECT_NE(before(k), In::Yes) << heard[i] << " fired while already overlapping, frame " << frame;
    }
    for (auto& [k, in] : now)
      if (in == In::Yes && before(k) == In::No) {
        EXPECT_TRUE(reported.count(k)) << names[k.first] << "<" << names[k.second] << " missed, frame " << frame;
      }
    // Must come after the checks, because before() reads both previous_ and restarted_.
    previous_ = std::move(now);
    restarted_.clear();
    ++checkedFrames_;
    firedPairs_ += reported.size();
  }

  // Random rays against the nearest volume found by testing every live collider.
  void CheckRays(int frame) {
    auto live = LiveColliders();
    for (int r = 0; r < 4; ++r) {
      Vec3 from = V(8);
      // Aimed at a point near the middle, where the volumes crowd, so that many rays hit.
      Ray ray(from, V(3) - from);
      LayerMask mask = LayerMask::Everything();
      if (!Chance(0.5f)) {
        int a = I(0, 3), b = I(0, 3);
        mask = LayerMask::GetMask(a, b);
      }
      float maxDistance = Chance(0.5f) ? 1e30f : U(1, 10);
      // A hit that surely exists, and a bound below which no hit can be.
      float surely = 1e30f, lowest = 1e30f;
      for (Collider* c : live) {
        if (!mask.Contains(c->gameObject().layer)) continue;
        WorldShape s = c->ComputeWorldShape();
        float t;
        Vec3 n;
        // For a ray that starts in or close to a volume, the test does not settle whether it
        // counts as a hit. The volume then demands nothing, and a lower bound of 0 allows any
        // distance.
        bool startsNearInside = Grown(s, kHair).Contains(ray.origin);
        if (startsNearInside) lowest = 0;
        // A hit on the shrunk shape within a shortened reach must also be one on the real shape,
        // no farther away. The grown shape below gives the opposite bound.
        if (!startsNearInside && RayHit(Grown(s, -kHair), ray.origin, ray.direction, maxDistance - kHair, t, n))
          surely = std::min(surely, t);
        if (RayHit(Grown(s, kHair), ray.origin, ray.direction, maxDistance + kHair, t, n)) lowest = std::min(lowest, t);
      }
      RaycastHit hit;
      bool got = w_.world.physics().Raycast(ray, maxDistance, mask, hit);
      if (surely < 1e29f) {
        ASSERT_TRUE(got) << "frame " << frame;
      }
      if (got) {
        EXPECT_TRUE(mask.Contains(hit.gameObject->layer));
        EXPECT_TRUE(hit.collider->isActiveAndEnabled());
        EXPECT_LE(hit.distance, surely + 1e-2f) << "frame " << frame;
        // If no grown shape was hit, lowest is still 1e30, so a hit out of nowhere fails here.
        EXPECT_GE(hit.distance, lowest - 1e-2f) << "frame " << frame;
        EXPECT_LT((ray.GetPoint(hit.distance) - hit.point).Length(), 1e-4f);
        ++rayHits_;
      }
    }
  }

  TriggerWorld w_;
  size_t checkedFrames_ = 0, firedPairs_ = 0, rayHits_ = 0;

 private:
  std::mt19937 rng_;
  int next_ = 0;
  std::vector<GameObject*> leaves_;
  // No operation destroys a container, so these pointers hold for the whole run.
  std::vector<GameObject*> containers_;
  std::map<Key, In> previous_;
  std::set<uint64_t> restarted_;
};

class BroadphaseFuzz : public ::testing::TestWithParam<uint32_t> {};

TEST_P(BroadphaseFuzz, MatchesThePlainPairTestFrameByFrame) {
  Fuzz f(GetParam());
  f.Build();
  for (int frame = 0; frame < 400; ++frame) {
    // Some frames get no operation at all, so a world at rest is checked too, where lasting
    // overlaps must stay silent.
    int ops = f.I(0, 4);
    for (int i = 0; i < ops; ++i) f.RandomOp();
    // A failed ASSERT only leaves the helper it is in, so this wrapper is what ends the test.
    ASSERT_NO_FATAL_FAILURE(f.StepAndCheck(frame));
    ASSERT_NO_FATAL_FAILURE(f.CheckRays(frame));
  }
  // The run must actually exercise enters and hits (seed 2 fires the fewest pairs, 38).
  EXPECT_GT(f.firedPairs_, 30u);
  // Four rays in each of 400 frames make 1600 casts, of which more than 100 must hit.
  EXPECT_GT(f.rayHits_, 100u);
}

INSTANTIATE_TEST_SUITE_P(Physics, BroadphaseFuzz, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
}  // namespace gobble::testing
