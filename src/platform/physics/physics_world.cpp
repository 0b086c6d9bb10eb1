/*
 * Detects when trigger volumes begin to overlap, calls the trigger hooks, and answers ray casts.
 * Colliders are gathered into groups under a shared anchor transform, and each group keeps its
 * volumes in the anchor's frame, so moving the anchor leaves its tree untouched. Step refreshes
 * the caches, tests pairs between groups, then pairs inside groups that need a fresh look, sweeps
 * out ended contacts and finally fires the hooks. Ray casts run the same refresh but leave
 * contacts alone. Slots are reused, so contacts and queued pairs also carry serials to recognise
 * the collider they were made for.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/node_pool.h"
#include "platform/engine/world.h"
#include "platform/physics/bvh.h"
#include "platform/physics/collider.h"

namespace gobble {

namespace {

constexpr uint32_t kNone = 0xffffffffu;
// This many colliders seen moving because of one shared ancestor make it their anchor.
constexpr size_t kPromoteAfter = 16;

// p -> t + m p in double precision: a level root two thousand units out keeps its decimals
// when the volumes on it come back to world space.
struct Affine {
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // row major
  double t[3] = {0, 0, 0};

  Vec3 Apply(Vec3 p) const {
    return {static_cast<float>(t[0] + m[0] * p.x + m[1] * p.y + m[2] * p.z),
            static_cast<float>(t[1] + m[3] * p.x + m[4] * p.y + m[5] * p.z),
            static_cast<float>(t[2] + m[6] * p.x + m[7] * p.y + m[8] * p.z)};
  }
};

// The result must not share storage with either input, since entries are written while the inputs
// are still being read.
void Mul3(const double* a, const double* b, double* out) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
}

void RotationMatrix(Quat q, double* m) {
  double x = q.x, y = q.y, z = q.z, w = q.w;
  m[0] = 1 - 2 * (y * y + z * z);
  m[1] = 2 * (x * y - z * w);
  m[2] = 2 * (x * z + y * w);
  m[3] = 2 * (x * y + z * w);
  m[4] = 1 - 2 * (x * x + z * z);
  m[5] = 2 * (y * z - x * w);
  m[6] = 2 * (x * z - y * w);
  m[7] = 2 * (y * z + x * w);
  m[8] = 1 - 2 * (x * x + y * y);
}

double Det3(const double* m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// The caller must have ruled out a zero determinant; ComputePose does so with its degenerate test.
void Inverse3(const double* m, double det, double* out) {
  double inv = 1.0 / det;
  out[0] = (m[4] * m[8] - m[5] * m[7]) * inv;
  out[1] = (m[2] * m[7] - m[1] * m[8]) * inv;
  out[2] = (m[1] * m[5] - m[2] * m[4]) * inv;
  out[3] = (m[5] * m[6] - m[3] * m[8]) * inv;
  out[4] = (m[0] * m[8] - m[2] * m[6]) * inv;
  out[5] = (m[2] * m[3] - m[0] * m[5]) * inv;
  out[6] = (m[3] * m[7] - m[4] * m[6]) * inv;
  out[7] = (m[1] * m[6] - m[0] * m[7]) * inv;
  out[8] = (m[0] * m[4] - m[1] * m[3]) * inv;
}

// Root of the summed squares. It is never smaller than the largest stretch the matrix can apply to
// a vector, which makes it usable as an upper bound for margins.
double NormF(const double* m) {
  double s = 0;
  for (int i = 0; i < 9; ++i) s += m[i] * m[i];
  return std::sqrt(s);
}

float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

template <class T>
bool SameBits(const T& a, const T& b) {
  // Comparing bytes errs towards noticing a change: 0 and -0 count as different, while a NaN left
  // untouched counts as equal and does not trigger work on each refresh.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Conservative map of a box from one group's frame into another's.
struct BoxMap {
  float m[9];
  float am[9];
  Vec3 t;
  float before = 0;  // growth in the source frame
  float after = 0;   // growth in the target frame

  Aabb operator()(const Aabb& b) const {
    Vec3 c = b.Center();
    Vec3 h = b.Half() + Vec3{before, before, before};
    Vec3 mc{m[0] * c.x + m[1] * c.y + m[2] * c.z + t.x, m[3] * c.x + m[4] * c.y + m[5] * c.z + t.y,
            m[6] * c.x + m[7] * c.y + m[8] * c.z + t.z};
    // Absolute matrix entries give the half-size of the box around the turned box. Half-extents of
    // 1 and 1 turned by 45 degrees become 0.707 + 0.707 = 1.414 on both axes.
    Vec3 mh{am[0] * h.x + am[1] * h.y + am[2] * h.z + after, am[3] * h.x + am[4] * h.y + am[5] * h.z + after,
            am[6] * h.x + am[7] * h.y + am[8] * h.z + after};
    return Aabb::FromCenterHalf(mc, mh);
  }
};

// One step up from a collider towards its anchor, with the local pose last seen there.
struct Link {
  const Transform* t = nullptr;
  const Transform* parent = nullptr;
  Vec3 lp;
  Quat lr;
  Vec3 ls;
  uint32_t owner = kNone;  // entry slot; kNone once abandoned
  uint32_t index = 0;      // steps above the collider's own transform
};

bool SamePose(const Link& l, const Transform& t) {
  Vec3 p = t.localPosition();
  Quat r = t.localRotation();
  Vec3 s = t.localScale();
  return SameBits(p, l.lp) && SameBits(r, l.lr) && SameBits(s, l.ls);
}

// A destroy request on any ancestor counts too, because the collider will go down with it even
// though its own flag is not set.
bool DestroyPending(const Collider& c) {
  if (c.destroyRequested()) return true;
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (t->gameObject().destroyRequested()) return true;
  return false;
}

bool LiveForEvents(const Collider& c) { return c.isActiveAndEnabled() && !DestroyPending(c); }

}  // namespace

struct PhysicsWorld::Impl {
  // A registered collider's cached state. It has no group until the first refresh after
  // registration. Once in a group it is either in the tree (treeItem set) or in the pending list
  // (pendingPos set), never both. memberPos and pendingPos are its positions in the group's lists,
  // which lets it be removed without a search.
  struct Entry {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    uint32_t serial = 0;  // 0: free slot
    uint64_t order = 0;   // collider creation order
    uint32_t group = kNone;
    uint32_t memberPos = 0;
    uint32_t treeItem = kNone;  // kNone while pending
    uint32_t pendingPos = kNone;
    uint32_t linkBegin = 0, linkCount = 0;
    bool needsAnchor = true;
    bool shapeDirty = true;
    bool listed = false;      // in the refresh list
    bool intraDirty = false;  // its contacts inside its own group need a fresh look (in intraList)
    bool isolated = false;   // nothing else in its group came near it at its last look
    bool trigger = false;
    ShapeDesc desc;
    Vec3 relCenter;
    Quat relRot;
    Vec3 relScale{1, 1, 1};
    float rho = 0;  // bounding radius in the group's frame
    Aabb fat;       // its box in the group's tree (holds the volume, with room to move)
    uint64_t requeried = 0;
    uint64_t reanchored = 0;
    std::vector<uint32_t> partners;  // entries it has a contact with inside its group
    uint64_t shapeEpoch = 0;
    WorldShape world;
  };

  // Colliders sharing one anchor, with their boxes in the anchor's frame. margin and slack are
  // lengths in that frame: margin covers volumes that a skewed anchor distorts, slack covers
  // rounding. inv is only meaningful while degenerate is false.
  struct Group {
    bool used = false;
    const Transform* anchor = nullptr;
    std::vector<uint32_t> members;
    std::vector<uint32_t> pending;  // not in the tree yet: tested one by one
    Bvh tree;
    uint32_t dead = 0, refits = 0;
    float rhoMax = 0;
    // Pose of the anchor, taken at every refresh.
    Affine toWorld;
    double inv[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Quat rotation;
    Vec3 lossy{1, 1, 1};
    bool exact = true;  // world volumes are the anchor's similarity image of the frame's volumes
    bool degenerate = false;
    bool hasPose = false;
    bool allDirty = false;
    double lastM[9] = {};
    float margin = 0, slack = 0;
    Aabb relBounds, worldBounds;
  };

  // An overlap that currently holds. a and b are slots, which may be reused, so the serials tell
  // whether the slots still hold the same colliders. lastStep is the step in which the overlap was
  // last confirmed, and intra tells which of the two sweeps is responsible for it.
  struct Contact {
    uint32_t a = 0, b = 0, serialA = 0, serialB = 0;
    uint64_t lastStep = 0;
    bool intra = false;
  };

  // A contact that began in this step, with the earlier created collider as side a.
  struct NewPair {
    uint64_t orderA, orderB;
    uint32_t a, b, serialA, serialB;
  };

  std::vector<Entry> entries;
  std::vector<uint32_t> freeEntries;
  size_t liveEntries = 0;
  std::vector<Link> links;
  size_t garbageLinks = 0;
  std::vector<uint32_t> refreshList;  // entries to (re)anchor or re-read
  std::vector<uint32_t> intraList;    // entries whose contacts in their group need a look
  std::vector<uint32_t> structural, posed, toQuery;
  std::vector<Group> groups;
  std::vector<uint32_t> freeGroups;
  std::unordered_map<const Transform*, uint32_t> groupOfAnchor;
  std::unordered_set<const Transform*> promoted;
  // Contacts begin and end on trigger enters, the common event of a run: the map's nodes come
  // from a pool kept for the world's life, not from the heap each time.
  NodePool contactNodes;  // before the map: it outlives it
  using ContactMap = std::unordered_map<uint64_t, Contact, std::hash<uint64_t>, std::equal_to<uint64_t>,
                                        PoolAllocator<std::pair<const uint64_t, Contact>>>;
  ContactMap contacts{64, std::hash<uint64_t>(), std::equal_to<uint64_t>(), PoolAllocator<std::pair<const uint64_t, Contact>>(&contactNodes)};
  std::vector<uint64_t> crossKeys, foundCross;  // contacts between groups, last step's and this one's
  std::vector<NewPair> newPairs;
  // step advances once per physics step and dates contacts. epoch advances with every refresh, ray
  // casts included, and dates cached shapes and anchors.
  uint64_t step = 0;
  uint64_t epoch = 0;
  // Raising anchorEpoch asks for all anchors to be found again; the next refresh notices that it
  // differs from the value last seen.
  uint64_t anchorEpoch = 0, anchorEpochSeen = 0;
  uint32_t nextSerial = 1;
  bool stepping = false;

  std::vector<const Transform*> chainScratch;
  std::vector<const Transform*> movedAncestors;
  std::vector<std::pair<uint32_t, Aabb>> buildScratch;
  std::vector<uint32_t> groupOrder;
  std::vector<Ref<Component>> deliverScratch;

  Impl() {
    // The lists a step fills as contacts begin, sized for a busy level up front.
    foundCross.reserve(256);
    crossKeys.reserve(256);
    newPairs.reserve(64);
    deliverScratch.reserve(16);
  }

  // ---- registration -------------------------------------------------------------------

  uint32_t Register(Collider& c) {
    uint32_t slot;
    if (!freeEntries.empty()) {
      slot = freeEntries.back();
      freeEntries.pop_back();
    } else {
      slot = static_cast<uint32_t>(entries.size());
      entries.emplace_back();
      // Room to free every slot, taken now: an unregister (a pickup collected) never allocates.
      if (freeEntries.capacity() < entries.capacity()) freeEntries.reserve(entries.capacity());
    }
    Entry& e = entries[slot];
    // The vector is taken out before the entry is reset, since assigning a blank Entry would
    // otherwise drop its allocated room.
    std::vector<uint32_t> partners = std::move(e.partners);  // a reused slot keeps its room
    partners.clear();
    e = Entry{};
    e.partners = std::move(partners);
    e.collider = &c;
    e.object = &c.gameObject();
    e.serial = nextSerial++;
    // Serial 0 marks a free slot, so it is skipped when the counter wraps.
    if (nextSerial == 0) nextSerial = 1;
    e.order = c.CreationOrder();
    ++liveEntries;
    // Nothing is placed yet. The next refresh finds the anchor and reads the shape, so a collider
    // may be registered before its final pose is set.
    List(slot);
    return slot;
  }

  void List(uint32_t slot) {
    Entry& e = entries[slot];
    if (e.listed) return;
    e.listed = true;
    refreshList.push_back(slot);
  }

  void MarkIntraDirty(Entry& e, uint32_t slot) {
    if (e.intraDirty) return;
    e.intraDirty = true;
    intraList.push_back(slot);
  }

  // Gives up this entry's links from step `from` upwards. They stay in the array with no owner
  // until CompactLinks removes them.
  void AbandonLinks(Entry& e, uint32_t from) {
    for (uint32_t k = from; k < e.linkCount; ++k) links[e.linkBegin + k].owner = kNone;
    garbageLinks += e.linkCount - from;
  }

  // The smaller serial goes into the upper half, so (5, 3) and (3, 5) give the same key. Using
  // serials rather than slots keeps a new collider in a reused slot from inheriting the old one's
  // contacts.
  static uint64_t KeyOf(uint32_t sa, uint32_t sb) {
    return sa < sb ? (uint64_t{sa} << 32 | sb) : (uint64_t{sb} << 32 | sa);
  }

  // Records a contact inside one group on both sides. Candidate calls this when a contact starts
  // or turns into one inside a group, so a partner is not listed twice.
  void Partner(uint32_t a, uint32_t b) {
    entries[a].partners.push_back(b);
    entries[b].partners.push_back(a);
  }

  static void DropPartner(std::vector<uint32_t>& list, uint32_t who) {
    auto it = std::find(list.begin(), list.end(), who);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
  }

  void Unpartner(uint32_t a, uint32_t b) {
    DropPartner(entries[a].partners, b);
    DropPartner(entries[b].partners, a);
  }

  void Unregister(uint32_t slot) {
    Entry& e = entries[slot];
    // Contacts inside its group go now; those with other groups at the next sweep.
    for (uint32_t p : e.partners) {
      DropPartner(entries[p].partners, slot);
      // The key needs both serials, so this has to run before the entry is reset below.
      contacts.erase(KeyOf(e.serial, entries[p].serial));
    }
    LeaveGroup(slot);
    AbandonLinks(e, 0);
    std::vector<uint32_t> partners = std::move(e.partners);  // its room is kept for the next user
    partners.clear();
    e = Entry{};
    e.partners = std::move(partners);
    freeEntries.push_back(slot);
    --liveEntries;
  }

  bool Alive(uint32_t slot, uint32_t serial) const { return slot < entries.size() && entries[slot].serial == serial; }

  // ---- groups -------------------------------------------------------------------------

  // Through the object's remembered answers: a level's new colliders ask the same ancestors
  // hundreds of times, and a cast per component each time was a tenth of the refresh frame.
  bool HasMarker(const Transform* t) const { return t->gameObject().GetComponent<ColliderGroup>() != nullptr; }

  // Walks up from the collider's own transform to the nearest promoted or marked one, or else to
  // the root. The collider's own transform can be the answer, in which case it has no links at
  // all.
  const Transform* FindAnchor(const Transform* self) const {
    for (const Transform* t = self;; t = t->parent()) {
      if (promoted.count(t) || HasMarker(t) || !t->parent()) return t;
    }
  }

  // Adding a group can move the storage of groups, so callers keep the returned index and not a
  // reference held across this call.
  uint32_t GroupFor(const Transform* anchor) {
    auto it = groupOfAnchor.find(anchor);
    if (it != groupOfAnchor.end()) return it->second;
    uint32_t gi;
    if (!freeGroups.empty()) {
      gi = freeGroups.back();
      freeGroups.pop_back();
    } else {
      gi = static_cast<uint32_t>(groups.size());
      groups.emplace_back();
    }
    groups[gi] = Group{};
    groups[gi].used = true;
    groups[gi].anchor = anchor;
    groupOfAnchor.emplace(anchor, gi);
    return gi;
  }

  void FreeGroup(uint32_t gi) {
    Group& g = groups[gi];
    groupOfAnchor.erase(g.anchor);
    // A promotion ends with its group, so the pointer does not stay in the set after the last
    // collider has left.
    promoted.erase(g.anchor);
    g = Group{};
    freeGroups.push_back(gi);
  }

  void Join(uint32_t slot, uint32_t gi) {
    Entry& e = entries[slot];
    Group& g = groups[gi];
    e.group = gi;
    e.memberPos = static_cast<uint32_t>(g.members.size());
    g.members.push_back(slot);
    // New members wait in the pending list instead of forcing a tree build each time; MaybeRebuild
    // moves them into the tree once enough have gathered.
    e.treeItem = kNone;
    e.pendingPos = static_cast<uint32_t>(g.pending.size());
    g.pending.push_back(slot);
    g.rhoMax = std::max(g.rhoMax, e.rho);
  }

  void LeaveGroup(uint32_t slot) {
    Entry& e = entries[slot];
    if (e.group == kNone) return;
    uint32_t gi = e.group;
    Group& g = groups[gi];
    uint32_t last = g.members.back();
    // The last member takes the freed place and is told its new position. This also works when the
    // leaving entry is itself the last.
    g.members[e.memberPos] = last;
    entries[last].memberPos = e.memberPos;
    g.members.pop_back();
    if (e.treeItem != kNone) {
      // The item is only marked dead, and its box goes on widening the tree's nodes until a
      // rebuild. The dead count decides when that is worthwhile.
      g.tree.Remove(e.treeItem);
      ++g.dead;
    } else {
      uint32_t lastPending = g.pending.back();
      g.pending[e.pendingPos] = lastPending;
      entries[lastPending].pendingPos = e.pendingPos;
      g.pending.pop_back();
    }
    e.group = kNone;
    e.treeItem = kNone;
    e.pendingPos = kNone;
    if (g.members.empty()) FreeGroup(gi);
  }

  void Rebuild(Group& g) {
    buildScratch.clear();
    // rhoMax only grows while members join or move, so a rebuild is the occasion to bring it back
    // down to the largest present member.
    float rhoMax = 0;
    for (uint32_t slot : g.members) {
      buildScratch.emplace_back(slot, entries[slot].fat);
      rhoMax = std::max(rhoMax, entries[slot].rho);
    }
    g.tree.Build(buildScratch);
    for (uint32_t i = 0; i < g.tree.ItemCount(); ++i) {
      Entry& e = entries[g.tree.ItemId(i)];
      e.treeItem = i;
      e.pendingPos = kNone;
    }
    g.pending.clear();
    g.dead = 0;
    g.refits = 0;
    g.rhoMax = rhoMax;
  }

  void MaybeRebuild(Group& g) {
    size_t n = g.members.size();
    // The limits grow with the group, so the cost of a build is spread over many changes. For 64
    // members a rebuild comes at more than 6 pending, more than 24 dead or more than 80 refits.
    if (g.pending.size() > 4 + n / 32 || g.dead > 8 + n / 4 || g.refits > 16 + n) Rebuild(g);
  }

  // Takes the anchor's pose in double precision, decides how its members may be mapped to world
  // space, and derives margins and bounds from that. Tree, pending list and rhoMax must be up to
  // date first, because the bounds are read from them.
  void ComputePose(Group& g) {
    // Compose the local poses from the root down.
    chainScratch.clear();
    for (const Transform* t = g.anchor; t; t = t->parent()) chainScratch.push_back(t);
    Affine a;
    for (auto it = chainScratch.rbegin(); it != chainScratch.rend(); ++it) {
      const Transform* t = *it;
      Vec3 lp = t->localPosition();
      Vec3 ls = t->localScale();
      // The translation uses the parent's matrix, so it has to be added before this transform's
      // own rotation and scale are multiplied in.
      for (int r = 0; r < 3; ++r) a.t[r] += a.m[r * 3] * lp.x + a.m[r * 3 + 1] * lp.y + a.m[r * 3 + 2] * lp.z;
      double rs[9];
      RotationMatrix(t->localRotation(), rs);
      for (int r = 0; r < 3; ++r) {
        // Scaling the columns yields rotation times scale, meaning that a point is scaled first
        // and rotated afterwards.
        rs[r * 3] *= ls.x;
        rs[r * 3 + 1] *= ls.y;
        rs[r * 3 + 2] *= ls.z;
      }
      double out[9];
      Mul3(a.m, rs, out);
      std::memcpy(a.m, out, sizeof out);
    }
    g.toWorld = a;
    g.rotation = g.anchor->rotation();
    g.lossy = g.anchor->lossyScale();

    double normF = NormF(a.m);
    double det = Det3(a.m);
    double unit = normF / std::sqrt(3.0);
    // The determinant is measured against the cube of the typical scale, so a tiny but regular
    // group is not mistaken for a flat one. At scale 1 the limit is 1e-9; at scale 0.001 it is
    // 1e-18. The negated comparisons also catch NaN. A degenerate group has no usable inverse and
    // is handled in world space, member by member.
    g.degenerate = !(normF > 0) || !(std::fabs(det) > 1e-9 * unit * unit * unit);
    bool exact = false;
    if (!g.degenerate) {
      Inverse3(a.m, det, g.inv);
      double s = g.lossy.x;
      double tol = 1e-5 * std::fabs(s);
      // The mapping is exact when the scale is the same on all axes and, as checked next, the
      // composed matrix equals that scale times the rotation. A skew from a stretched ancestor
      // fails the second check even if the scales agree.
      exact = std::fabs(g.lossy.y - s) <= tol && std::fabs(g.lossy.z - s) <= tol;
      if (exact) {
        double r[9];
        RotationMatrix(g.rotation, r);
        for (int i = 0; i < 9 && exact; ++i) exact = std::fabs(a.m[i] - s * r[i]) <= tol;
      }
    }
    bool linearChanged = !g.hasPose || !SameBits(g.lastM, a.m);
    // Inside an exactly mapped group, overlaps between members do not depend on the anchor's
    // pose; otherwise they may change whenever its linear part does.
    if ((!exact && linearChanged) || (g.hasPose && exact != g.exact)) g.allDirty = true;
    std::memcpy(g.lastM, a.m, sizeof a.m);
    g.hasPose = true;
    g.exact = exact;

    // The root box may still include removed members, which makes the bounds larger but never too
    // small. Pending members are not in the tree and are added one by one.
    Aabb rb = g.tree.Empty() ? Aabb{} : g.tree.RootBox();
    for (uint32_t slot : g.pending) rb.Grow(entries[slot].fat);
    g.relBounds = rb;
    float extent = rb.IsEmpty() ? 0.0f : std::max(MaxAbs(rb.min), MaxAbs(rb.max));
    // Room for float rounding, which grows with the distance from the anchor. With an extent of
    // 1000 and a largest radius of 10 it comes to 0.01 + 0.001 + 0.000001 = 0.011001.
    g.slack = 1e-5f * extent + 1e-4f * g.rhoMax + 1e-6f;
    if (g.degenerate) {
      g.margin = 0;
      Aabb wb;
      // Without an inverse the bounds are the union of the members' world boxes. ShapeOf can be
      // used here because the pose fields it reads were set above.
      for (uint32_t slot : g.members) wb.Grow(ShapeOf(slot).Bounds());
      g.worldBounds = wb.Inflated(1e-4f);
      return;
    }
    // World shapes are built from separate rotation and scale, so under uneven scaling they are
    // not the plain image of the shapes in the frame. This bounds the difference: with anchor
    // scale (2, 1, 1) and no rotation, the inverse's norm is 1.5, and 1.5 * 2 * a radius of 1
    // gives a margin of 3.
    float margin = exact ? 0.0f : static_cast<float>(NormF(g.inv) * MaxAbs(g.lossy)) * g.rhoMax;
    if (margin > g.margin) g.allDirty = true;  // members found apart with less room may not be
    g.margin = margin;
    if (rb.IsEmpty()) {
      g.worldBounds = Aabb{};
      return;
    }
    Vec3 c = rb.Center();
    float grow = g.margin + g.slack;
    Vec3 h = rb.Half() + Vec3{grow, grow, grow};
    Vec3 wc = a.Apply(c);
    // As in BoxMap, absolute matrix entries keep the box conservative under rotation; a little
    // more is added afterwards for rounding at large world positions.
    Vec3 wh{static_cast<float>(std::fabs(a.m[0]) * h.x + std::fabs(a.m[1]) * h.y + std::fabs(a.m[2]) * h.z),
            static_cast<float>(std::fabs(a.m[3]) * h.x + std::fabs(a.m[4]) * h.y + std::fabs(a.m[5]) * h.z),
            static_cast<float>(std::fabs(a.m[6]) * h.x + std::fabs(a.m[7]) * h.y + std::fabs(a.m[8]) * h.z)};
    float ws = 1e-5f * MaxAbs(wc) + 1e-5f;
    g.worldBounds = Aabb::FromCenterHalf(wc, wh + Vec3{ws, ws, ws});
  }

  // Map from group a's frame into group b's frame.
  BoxMap MakeMap(const Group& a, const Group& b) const {
    double c[9];
    Mul3(b.inv, a.toWorld.m, c);
    // The anchors' positions are subtracted in double before anything becomes float. Two groups
    // close together but far from the origin would otherwise lose the decimals that separate them.
    double dt[3] = {a.toWorld.t[0] - b.toWorld.t[0], a.toWorld.t[1] - b.toWorld.t[1], a.toWorld.t[2] - b.toWorld.t[2]};
    BoxMap map;
    for (int i = 0; i < 9; ++i) {
      map.m[i] = static_cast<float>(c[i]);
      map.am[i] = static_cast<float>(std::fabs(c[i]));
    }
    map.t = {static_cast<float>(b.inv[0] * dt[0] + b.inv[1] * dt[1] + b.inv[2] * dt[2]),
             static_cast<float>(b.inv[3] * dt[0] + b.inv[4] * dt[1] + b.inv[5] * dt[2]),
             static_cast<float>(b.inv[6] * dt[0] + b.inv[7] * dt[1] + b.inv[8] * dt[2])};
    map.before = a.margin + a.slack;
    map.after = b.margin + b.slack;
    return map;
  }

  // A world box into a group's frame (grown by the group's margin).
  Aabb WorldToGroup(const Group& g, const Aabb& w) const {
    Vec3 c = w.Center(), h = w.Half();
    double d[3] = {c.x - g.toWorld.t[0], c.y - g.toWorld.t[1], c.z - g.toWorld.t[2]};
    const double* m = g.inv;
    Vec3 lc{static_cast<float>(m[0] * d[0] + m[1] * d[1] + m[2] * d[2]),
            static_cast<float>(m[3] * d[0] + m[4] * d[1] + m[5] * d[2]),
            static_cast<float>(m[6] * d[0] + m[7] * d[1] + m[8] * d[2])};
    float grow = g.margin + g.slack;
    Vec3 lh{static_cast<float>(std::fabs(m[0]) * h.x + std::fabs(m[1]) * h.y + std::fabs(m[2]) * h.z) + grow,
            static_cast<float>(std::fabs(m[3]) * h.x + std::fabs(m[4]) * h.y + std::fabs(m[5]) * h.z) + grow,
            static_cast<float>(std::fabs(m[6]) * h.x + std::fabs(m[7]) * h.y + std::fabs(m[8]) * h.z) + grow};
    return Aabb::FromCenterHalf(lc, lh);
  }

  // ---- per-collider cache -------------------------------------------------------------

  void ReadShape(Entry& e, uint32_t slot) {
    ShapeDesc d = e.collider->Describe();
    bool trigger = e.collider->isTrigger();
    // Switching the trigger flag leaves the volume as it was but changes which pairs count, so
    // contacts inside the group need a new look.
    if (trigger != e.trigger) MarkIntraDirty(e, slot);
    e.desc = d;
    e.trigger = trigger;
    e.shapeDirty = false;
  }

  // The collider's volume in its anchor's frame, re-reading (and remembering) the poses
  // between the two.
  void ComputeRel(Entry& e) {
    Vec3 p = e.desc.center;
    Quat r = Quat::Identity();
    Vec3 s = Vec3::One();
    for (uint32_t k = 0; k < e.linkCount; ++k) {
      Link& l = links[e.linkBegin + k];
      l.lp = l.t->localPosition();
      l.lr = l.t->localRotation();
      l.ls = l.t->localScale();
      // Applies one transform per link, from the collider's own upwards, stopping below the
      // anchor. A centre of (1, 0, 0) under scale 2 and position (0, 5, 0) becomes (2, 5, 0). The
      // scales are multiplied per axis and the rotations composed separately, in step with it.
      p = l.lp + l.lr * Scale(l.ls, p);
      r = l.lr * r;
      s = Scale(l.ls, s);
    }
    e.relCenter = p;
    e.relRot = r;
    e.relScale = s;
  }

  WorldShape RelShape(const Entry& e) const { return MakeShape(e.desc, e.relCenter, e.relRot, e.relScale); }

  // Spare space around a box, about a tenth of the radius, so that small movements stay inside it.
  // The constant keeps a volume of zero size from getting none.
  static float Room(float rho) { return 0.1f * rho + 1e-6f; }

  // First placement in a group: a snug box.
  void Place(Entry& e, uint32_t slot) {
    WorldShape rs = RelShape(e);
    e.rho = rs.BoundingRadius();
    e.fat = rs.Bounds().Inflated(Room(e.rho) * 0.5f);
    MarkIntraDirty(e, slot);
  }

  // The volume changed in its group's frame. Movers get a box that holds any rotation of the
  // volume about its centre, so spinning in place costs nothing further.
  void Moved(uint32_t slot) {
    Entry& e = entries[slot];
    WorldShape rs = RelShape(e);
    e.rho = rs.BoundingRadius();
    // A cube around the bounding sphere holds every rotation of the volume about its centre. For
    // radius 1 the stored box reaches 1.1 from the centre, so a later move of 0.05 needs only 1.05
    // and leaves the tree alone.
    Aabb core = Aabb::FromCenterHalf(rs.center, {e.rho, e.rho, e.rho});
    Group& g = groups[e.group];
    g.rhoMax = std::max(g.rhoMax, e.rho);
    if (e.fat.Contains(core)) {
      // An isolated entry had no other box near its stored box, and that box has not changed, so
      // there is nobody new to meet. A member that comes near clears the flag during its own look.
      if (!e.isolated) MarkIntraDirty(e, slot);
      return;
    }
    e.fat = core.Inflated(Room(e.rho));
    MarkIntraDirty(e, slot);
    // A pending entry needs no tree update, since its stored box is read directly.
    if (e.treeItem != kNone) {
      g.tree.Update(e.treeItem, e.fat);
      ++g.refits;
    }
  }

  // Finds the collider's anchor anew, rewrites its chain of links and moves it into the anchor's
  // group. It runs for new colliders, changed parents and changed markers or promotions.
  void Reanchor(uint32_t slot) {
    Entry& e = entries[slot];
    const Transform* self = &e.collider->transform();
    const Transform* anchor = FindAnchor(self);
    uint32_t count = 0;
    for (const Transform* t = self; t != anchor; t = t->parent()) ++count;
    // A longer chain needs a new run at the end of the array, because one collider's links must
    // lie together. A chain that fits reuses its old place and gives up the rest.
    if (count > e.linkCount) {
      AbandonLinks(e, 0);
      e.linkBegin = static_cast<uint32_t>(links.size());
      links.resize(links.size() + count);
    } else {
      AbandonLinks(e, count);
    }
    e.linkCount = count;
    uint32_t k = 0;
    for (const Transform* t = self; t != anchor; t = t->parent(), ++k) {
      Link& l = links[e.linkBegin + k];
      l.t = t;
      l.parent = t->parent();
      l.owner = slot;
      l.index = k;
    }
    // The order matters: ComputeRel uses the centre read by ReadShape, Place needs the relative
    // pose, and Join needs the radius and box that Place sets.
    ReadShape(e, slot);
    ComputeRel(e);
    e.needsAnchor = false;
    e.reanchored = epoch;
    LeaveGroup(slot);
    uint32_t gi = GroupFor(anchor);
    Place(e, slot);
    Join(slot, gi);
  }

  void CompactLinks() {
    // Compacts when at least 4096 links are unowned and they make up at least half of the array,
    // so the copying stays rare compared with the changes that caused it.
    if (garbageLinks < 4096 || garbageLinks * 2 < links.size()) return;
    std::vector<Link> fresh;
    fresh.reserve(links.size() - garbageLinks);
    for (Entry& e : entries) {
      if (!e.serial) continue;
      uint32_t begin = static_cast<uint32_t>(fresh.size());
      // Copying in chain order keeps the own transform first, which ScanLinks depends on.
      for (uint32_t k = 0; k < e.linkCount; ++k) fresh.push_back(links[e.linkBegin + k]);
      e.linkBegin = begin;
    }
    links.swap(fresh);
    garbageLinks = 0;
  }

  void PromoteMovingAncestors() {
    if (movedAncestors.size() < kPromoteAfter) return;
    // One pointer was recorded per collider and moved ancestor, so sorting puts equal ones side by
    // side and the length of a run is the number of colliders affected. An arm turning with 16
    // colliders below it makes a run of 16 and becomes an anchor.
    std::sort(movedAncestors.begin(), movedAncestors.end(), std::less<>());
    for (size_t i = 0; i < movedAncestors.size();) {
      size_t j = i;
      while (j < movedAncestors.size() && movedAncestors[j] == movedAncestors[i]) ++j;
      // Raising the epoch moves the colliders over at the next refresh, not in this one.
      // Afterwards the anchor has no link of its own, so its movement no longer marks each
      // collider as moved.
      if (j - i >= kPromoteAfter && promoted.insert(movedAncestors[i]).second) ++anchorEpoch;
      i = j;
    }
  }

  // Compares every remembered local pose between a collider and its anchor with the
  // transform's own. Links of one collider lie together, its own transform first, so a link is
  // only read once the one below it has shown its parent is still the one remembered.
  void ScanLinks() {
    structural.clear();
    posed.clear();
    movedAncestors.clear();
    uint32_t broken = kNone;
    constexpr size_t kAhead = 16;
    const size_t n = links.size();
    const Link* data = links.data();
    for (size_t i = 0; i < n; ++i) {
      // Loads transforms some links ahead, as they are scattered in memory. A prefetch is a mere
      // hint and does not fault on a bad address, so it may use a link whose chain has not been
      // checked yet.
      if (i + kAhead < n && data[i + kAhead].owner != kNone) {
        // The local pose sits in the transform's second half.
        const char* ahead = reinterpret_cast<const char*>(data[i + kAhead].t);
        __builtin_prefetch(ahead + 56);
        __builtin_prefetch(ahead + 127);
      }
      const Link& l = data[i];
      if (l.owner == kNone || l.owner == broken) continue;
      if (l.t->parent() != l.parent) {
        // The links above this one describe the old chain and may point to transforms that no
        // longer exist, so the rest of this collider's links are skipped.
        broken = l.owner;
        structural.push_back(l.owner);
        continue;
      }
      if (!SamePose(l, *l.t)) {
        if (posed.empty() || posed.back() != l.owner) posed.push_back(l.owner);
        // Movement of the collider's own transform (index 0) says nothing about a shared ancestor
        // and is not counted towards promotion.
        if (l.index > 0) movedAncestors.push_back(l.t);
      }
    }
  }

  // Brings every cache up to the transforms as they are now.
  void Refresh() {
    // A new epoch outdates all cached world shapes at once, without visiting them.
    ++epoch;
    CompactLinks();
    if (anchorEpochSeen != anchorEpoch) {
      anchorEpochSeen = anchorEpoch;
      for (uint32_t slot = 0; slot < entries.size(); ++slot)
        if (entries[slot].serial) {
          entries[slot].needsAnchor = true;
          List(slot);
        }
    }
    ScanLinks();
    for (uint32_t slot : structural) entries[slot].needsAnchor = true;
    // New, re-shaped and re-parented colliders.
    for (size_t i = 0; i < refreshList.size(); ++i) {
      uint32_t slot = refreshList[i];
      Entry& e = entries[slot];
      e.listed = false;
      // A slot may have been freed after it was listed, or freed and reused and so listed twice.
      // The first case is skipped here, and in the second the later visit finds nothing left to
      // do.
      if (!e.serial) continue;
      if (e.needsAnchor) {
        Reanchor(slot);
        continue;
      }
      if (e.shapeDirty) {
        ReadShape(e, slot);
        ComputeRel(e);
        Moved(slot);
      }
    }
    refreshList.clear();
    for (uint32_t slot : structural) {
      Entry& e = entries[slot];
      if (e.serial && e.needsAnchor) Reanchor(slot);
    }
    // Colliders whose own or in-between poses changed.
    for (uint32_t slot : posed) {
      Entry& e = entries[slot];
      // A collider can have both a changed pose and a changed parent; re-anchoring has already
      // read its current poses.
      if (!e.serial || e.reanchored == epoch) continue;
      ComputeRel(e);
      Moved(slot);
    }
    PromoteMovingAncestors();
    for (Group& g : groups) {
      if (!g.used) continue;
      // The rebuild comes before the pose, which takes its bounds and margins from the tree, the
      // pending list and rhoMax.
      MaybeRebuild(g);
      ComputePose(g);
    }
  }

  const WorldShape& ShapeOf(uint32_t slot) {
    // Builds the world shape on first use in an epoch and keeps it until the next refresh. The
    // entry must already be in a group, which holds after Refresh for anything found through a
    // group.
    Entry& e = entries[slot];
    if (e.shapeEpoch == epoch) return e.world;
    const Group& g = groups[e.group];
    e.world = MakeShape(e.desc, g.toWorld.Apply(e.relCenter), g.rotation * e.relRot, Scale(g.lossy, e.relScale));
    e.shapeEpoch = epoch;
    return e.world;
  }

  // ---- pairs --------------------------------------------------------------------------

  void Candidate(uint32_t a, uint32_t b, bool intra) {
    // Decides on a pair whose boxes came close. Colliders of the same object and pairs without a
    // trigger are dropped before the costlier exact overlap test. A pair that passes is stamped
    // with this step, and only one not yet in contact is queued for the hooks.
    Entry& ea = entries[a];
    Entry& eb = entries[b];
    if (ea.object == eb.object) return;
    if (!ea.trigger && !eb.trigger) return;
    if (!Overlap(ShapeOf(a), ShapeOf(b))) return;
    uint32_t sa = ea.serial, sb = eb.serial;
    uint64_t key = KeyOf(sa, sb);
    auto [it, inserted] = contacts.try_emplace(key);
    Contact& c = it->second;
    if (inserted) {
      c.a = a;
      c.b = b;
      c.serialA = sa;
      c.serialB = sb;
      // The earlier created collider goes first, so the order of calls does not depend on which
      // side the search started from.
      if (ea.order <= eb.order)
        newPairs.push_back({ea.order, eb.order, a, b, sa, sb});
      else
        newPairs.push_back({eb.order, ea.order, b, a, sb, sa});
      if (intra) Partner(a, b);
    } else if (c.intra != intra) {
      if (intra)
        Partner(a, b);
      else
        Unpartner(a, b);
    }
    if (!intra) foundCross.push_back(key);
    c.lastStep = step;
    c.intra = intra;
  }

  // Every member of `g` whose volume may meet the world box `w`.
  template <class F>
  void QueryWorld(const Group& g, const Aabb& w, F&& f) {
    if (g.degenerate) {
      for (uint32_t slot : g.members)
        if (ShapeOf(slot).Bounds().Overlaps(w)) f(slot);
      return;
    }
    Aabb box = WorldToGroup(g, w);
    g.tree.Query(box, f);
    for (uint32_t slot : g.pending)
      if (entries[slot].fat.Overlaps(box)) f(slot);
  }

  void CrossGroups(uint32_t ia, uint32_t ib) {
    const Group& a = groups[ia];
    const Group& b = groups[ib];
    if (a.degenerate || b.degenerate) {
      // With a flat group on either side there is no frame-to-frame map, so each of its members is
      // looked up in the other group by its world box.
      const Group& deg = a.degenerate ? a : b;
      const Group& other = a.degenerate ? b : a;
      for (uint32_t s : deg.members) {
        Aabb w = ShapeOf(s).Bounds();
        QueryWorld(other, w, [&](uint32_t t) { Candidate(s, t, false); });
      }
      return;
    }
    BoxMap ab = MakeMap(a, b), ba = MakeMap(b, a);
    // Trees and pending lists give four combinations, covered once each: tree with tree here, a's
    // pending with b's tree and b's pending next, and b's pending with a's tree last.
    Bvh::QueryPairs(a.tree, b.tree, ab, [&](uint32_t x, uint32_t y) { Candidate(x, y, false); });
    for (uint32_t x : a.pending) {
      Aabb m = ab(entries[x].fat);
      b.tree.Query(m, [&](uint32_t y) { Candidate(x, y, false); });
      for (uint32_t y : b.pending)
        if (m.Overlaps(entries[y].fat)) Candidate(x, y, false);
    }
    for (uint32_t y : b.pending) {
      Aabb m = ba(entries[y].fat);
      a.tree.Query(m, [&](uint32_t x) { Candidate(x, y, false); });
    }
  }

  void CrossPass() {
    groupOrder.clear();
    for (uint32_t gi = 0; gi < groups.size(); ++gi)
      if (groups[gi].used && !groups[gi].worldBounds.IsEmpty()) groupOrder.push_back(gi);
    // Sorted by left edge so that the inner loop can stop early. With groups spanning 0 to 5, 3 to
    // 4 and 6 to 9 on x, the first meets the second and stops at the third, as 6 lies beyond 5.
    std::sort(groupOrder.begin(), groupOrder.end(), [this](uint32_t x, uint32_t y) {
      float a = groups[x].worldBounds.min.x, b = groups[y].worldBounds.min.x;
      return a < b || (a == b && x < y);
    });
    for (size_t i = 0; i < groupOrder.size(); ++i) {
      const Aabb& wi = groups[groupOrder[i]].worldBounds;
      for (size_t j = i + 1; j < groupOrder.size(); ++j) {
        const Aabb& wj = groups[groupOrder[j]].worldBounds;
        if (wj.min.x > wi.max.x) break;
        if (wi.Overlaps(wj)) CrossGroups(groupOrder[i], groupOrder[j]);
      }
    }
  }

  void IntraQuery(uint32_t slot, const Group& g) {
    Entry& e = entries[slot];
    bool any = false;
    auto visit = [&](uint32_t other) {
      if (other == slot) return;
      // Closeness of the boxes is enough here, whether or not the volumes overlap, because the
      // isolated flag has to stay valid while the volumes move inside their boxes.
      any = true;
      Entry& o = entries[other];
      o.isolated = false;
      if (o.requeried == step && other < slot) return;  // that one's own look covers the pair
      Candidate(slot, other, true);
    };
    if (g.degenerate) {
      for (uint32_t other : g.members) visit(other);
    } else {
      // Both boxes would need to grow by margin and slack; growing one by twice as much is the
      // same test. It gives the same answer from either side, which the skipping of pairs in visit
      // relies on.
      Aabb box = e.fat.Inflated(2 * (g.margin + g.slack));
      g.tree.Query(box, visit);
      for (uint32_t other : g.pending)
        if (entries[other].fat.Overlaps(box)) visit(other);
    }
    e.isolated = !any;
  }

  void IntraPass() {
    toQuery.clear();
    for (Group& g : groups) {
      if (!g.used || !g.allDirty) continue;
      // After a change that can affect all members, each is looked at once. The requeried stamp
      // keeps those also in intraList from being added again.
      g.allDirty = false;
      for (uint32_t slot : g.members) {
        Entry& e = entries[slot];
        if (e.requeried == step) continue;
        e.requeried = step;
        toQuery.push_back(slot);
      }
    }
    for (uint32_t slot : intraList) {
      Entry& e = entries[slot];
      // The slot may have been freed since, or listed twice after reuse; the cleared flag makes
      // the second visit harmless.
      if (!e.serial || !e.intraDirty) continue;
      e.intraDirty = false;
      if (e.requeried == step) continue;
      e.requeried = step;
      toQuery.push_back(slot);
    }
    intraList.clear();
    for (uint32_t slot : toQuery) {
      Entry& e = entries[slot];
      e.intraDirty = false;
      const Group& g = groups[e.group];
      // A lone member has nobody to meet but stays in toQuery, so that Sweep can still end
      // contacts it had with former group members.
      if (g.members.size() > 1) IntraQuery(slot, g);
    }
  }

  // Drops the contacts not seen again: every contact between groups, and those inside a group
  // where one side had a fresh look. Members of one group that nobody moved still overlap as
  // they did, without a visit.
  void Sweep() {
    for (uint64_t key : crossKeys) {
      auto it = contacts.find(key);
      // A contact that moved inside a group during this step is left to the partner lists below.
      if (it != contacts.end() && !it->second.intra && it->second.lastStep != step) contacts.erase(it);
    }
    crossKeys.swap(foundCross);
    foundCross.clear();
    for (uint32_t slot : toQuery) {
      Entry& e = entries[slot];
      for (size_t i = 0; i < e.partners.size();) {
        uint32_t p = e.partners[i];
        // Partners are still registered, because Unregister removes a leaving entry from the lists
        // of its partners.
        auto it = contacts.find(KeyOf(e.serial, entries[p].serial));
        if (it != contacts.end() && it->second.lastStep == step) {
          ++i;
          continue;
        }
        if (it != contacts.end()) contacts.erase(it);
        // The last partner fills the gap, so the index stays where it is and that one is examined
        // next.
        e.partners[i] = e.partners.back();
        e.partners.pop_back();
        DropPartner(entries[p].partners, slot);
      }
    }
  }

  // Asked again before each hook, since an earlier hook may have disabled, destroyed or
  // unregistered either collider. The serials are compared first, so a reused slot is not taken
  // for the old collider.
  bool PairLive(const NewPair& p) const {
    return Alive(p.a, p.serialA) && Alive(p.b, p.serialB) && LiveForEvents(*entries[p.a].collider) &&
           LiveForEvents(*entries[p.b].collider);
  }

  void Deliver(const NewPair& p, bool firstSide) {
    if (!PairLive(p)) return;
    uint32_t self = firstSide ? p.a : p.b;
    // The components are listed before any hook runs, because a hook may add or remove components
    // on the object while the calls are under way.
    deliverScratch.clear();
    for (auto& c : entries[self].collider->gameObject().components())
      if (c) deliverScratch.emplace_back(c.get());
    for (size_t i = 0; i < deliverScratch.size(); ++i) {
      if (!PairLive(p)) return;
      Component* c = deliverScratch[i].Get();
      if (!c || !c->isActiveAndEnabled() || c->destroyRequested()) continue;
      Collider* other = entries[firstSide ? p.b : p.a].collider;
      GuardedCall(c, "OnTriggerEnter", [c, other] { c->OnTriggerEnter(*other); });
    }
  }

  void Fire() {
    // Sorting by creation order makes the sequence of hooks independent of tree layout and group
    // order.
    std::sort(newPairs.begin(), newPairs.end(), [](const NewPair& x, const NewPair& y) {
      return x.orderA < y.orderA || (x.orderA == y.orderA && x.orderB < y.orderB);
    });
    for (size_t i = 0; i < newPairs.size(); ++i) {
      NewPair p = newPairs[i];
      if (!PairLive(p)) continue;
      Deliver(p, true);
      Deliver(p, false);
    }
    newPairs.clear();
  }

  // ---- rays ---------------------------------------------------------------------------

  template <class F>
  void CastRay(const Ray& ray, float& maxDistance, LayerMask mask, F&& onHit) {
    Vec3 o = ray.origin, d = ray.direction;
    for (uint32_t gi = 0; gi < groups.size(); ++gi) {
      const Group& g = groups[gi];
      if (!g.used || g.worldBounds.IsEmpty() || !Bvh::RayBox(g.worldBounds, o, d, maxDistance)) continue;
      auto test = [&](uint32_t slot) {
        Entry& e = entries[slot];
        // Layer and liveness are read at the time of the cast, so a change of layer needs no
        // notice to the physics world.
        if (!mask.Contains(e.object->layer) || !LiveForEvents(*e.collider)) return;
        float t;
        Vec3 n;
        if (RayHit(ShapeOf(slot), o, d, maxDistance, t, n)) onHit(slot, t, n);
      };
      if (g.degenerate) {
        for (uint32_t slot : g.members) test(slot);
        continue;
      }
      const double* m = g.inv;
      double dd[3] = {o.x - g.toWorld.t[0], o.y - g.toWorld.t[1], o.z - g.toWorld.t[2]};
      Vec3 lo{static_cast<float>(m[0] * dd[0] + m[1] * dd[1] + m[2] * dd[2]),
              static_cast<float>(m[3] * dd[0] + m[4] * dd[1] + m[5] * dd[2]),
              static_cast<float>(m[6] * dd[0] + m[7] * dd[1] + m[8] * dd[2])};
      // The direction is deliberately not normalised. In a group scaled by 2, a world direction of
      // 1 becomes 0.5, and a face at world x = 6 lies at 3 in the frame, so both give t = 6.
      Vec3 ld{static_cast<float>(m[0] * d.x + m[1] * d.y + m[2] * d.z),
              static_cast<float>(m[3] * d.x + m[4] * d.y + m[5] * d.z),
              static_cast<float>(m[6] * d.x + m[7] * d.y + m[8] * d.z)};
      // The ray's parameter is the same in both frames; the frame's own rounding is covered
      // by growing every box a little.
      float grow = g.margin + g.slack + 1e-5f * MaxAbs(lo);
      g.tree.QueryRay(lo, ld, maxDistance, grow, test);
      for (uint32_t slot : g.pending)
        if (Bvh::RayBox(entries[slot].fat.Inflated(grow), lo, ld, maxDistance)) test(slot);
    }
  }

  RaycastHit MakeHit(uint32_t slot, const Ray& ray, float t, Vec3 n) const {
    RaycastHit h;
    h.collider = entries[slot].collider;
    h.gameObject = entries[slot].object;
    h.distance = t;
    h.point = ray.GetPoint(t);
    h.normal = n;
    return h;
  }
};

// ---- PhysicsWorld -----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() {
  // Colliders that outlive us (they should not) must not call back.
  for (auto& e : impl_->entries)
    if (e.serial) {
      e.collider->physics_ = nullptr;
      e.collider->slot_ = Collider::kNoSlot;
    }
}

void PhysicsWorld::Register(Collider& c) {
  if (c.physics_) return;
  c.slot_ = impl_->Register(c);
  c.physics_ = this;
}

void PhysicsWorld::Unregister(Collider& c) {
  // A collider that is not registered here is ignored, so disabling it and then destroying it
  // releases its slot just once.
  if (c.physics_ != this) return;
  impl_->Unregister(c.slot_);
  c.slot_ = Collider::kNoSlot;
  c.physics_ = nullptr;
}

void PhysicsWorld::ShapeChanged(Collider& c) {
  if (c.physics_ != this) return;
  // The shape is read at the next refresh, so several setters called in a row cost one update.
  impl_->entries[c.slot_].shapeDirty = true;
  impl_->List(c.slot_);
}

void PhysicsWorld::AnchorsChanged() { ++impl_->anchorEpoch; }

void PhysicsWorld::Step(float /*fixedDt*/) {
  Impl& m = *impl_;
  if (m.stepping) {
    Log::Error("PhysicsWorld::Step called from inside a trigger hook; ignored");
    return;
  }
  // Clears the flag on every way out, including an exception; otherwise all later steps would be
  // refused.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{m.stepping};
  m.stepping = true;
  ++m.step;
  m.Refresh();
  m.newPairs.clear();
  // Both passes must finish before the sweep, which treats contacts without this step's stamp as
  // ended. Hooks come last, when the lists they could disturb by registering or removing colliders
  // are no longer being walked.
  m.CrossPass();
  m.IntraPass();
  m.Sweep();
  m.Fire();
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit) {
  Impl& m = *impl_;
  // Written as a negation so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0)) return false;
  // Takes in transforms moved since the last step. Entries this marks for a look inside their
  // group stay listed until the next Step.
  m.Refresh();
  uint32_t best = kNone;
  float bestT = 0;
  Vec3 bestN;
  float limit = maxDistance;
  m.CastRay(ray, limit, mask, [&](uint32_t slot, float t, Vec3 n) {
    // Of two hits at the same distance the earlier created collider wins, so the result does not
    // depend on the order in which groups are visited.
    if (best == kNone || t < bestT || (t == bestT && m.entries[slot].order < m.entries[best].order)) {
      best = slot;
      bestT = t;
      bestN = n;
      limit = t;
    }
  });
  if (best == kNone) return false;
  hit = m.MakeHit(best, ray, bestT, bestN);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask) {
  Impl& m = *impl_;
  std::vector<RaycastHit> out;
  if (!(maxDistance >= 0)) return out;
  m.Refresh();
  std::vector<std::pair<uint64_t, RaycastHit>> hits;
  // The limit is never lowered here, so hits behind the nearest one are reported as well.
  float limit = maxDistance;
  m.CastRay(ray, limit, mask, [&](uint32_t slot, float t, Vec3 n) {
    hits.emplace_back(m.entries[slot].order, m.MakeHit(slot, ray, t, n));
  });
  std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
    return x.second.distance < y.second.distance || (x.second.distance == y.second.distance && x.first < y.first);
  });
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(h.second);
  return out;
}

size_t PhysicsWorld::ColliderCount() const { return impl_->liveEntries; }

size_t PhysicsWorld::ContactCount() const {
  size_t n = 0;
  for (auto& [key, c] : impl_->contacts)
    if (impl_->Alive(c.a, c.serialA) && impl_->Alive(c.b, c.serialB)) ++n;
  return n;
}

size_t PhysicsWorld::GroupCount() const {
  size_t n = 0;
  for (auto& g : impl_->groups)
    if (g.used) ++n;
  return n;
}

}  // namespace gobble
