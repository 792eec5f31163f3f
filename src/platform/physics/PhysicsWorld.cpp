/*
 * Runs the Box2D simulation behind the Body and Collider components, which know their simulation
 * objects only by slot index. Changes mostly just mark a slot as touched; Sync later brings Box2D
 * in line, before each step and before each ray or circle query. A step syncs, notes the starting
 * poses, runs Box2D, pulls the new poses back into the scene and then dispatches contact events.
 * Box2D reports contacts while its world is locked, so they are queued as packed ids and reach
 * components only in the dispatch, where each id is resolved again.
 */
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "platform/core/Log.h"
#include "platform/physics/Body.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CircleCollider.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/JsonText.h"

namespace platform {

namespace {

constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// Smaller shapes make degenerate polygons in the solver.
constexpr float kMinHalfExtent = 0.005f;
constexpr float kMinRadius = 0.005f;

// Simulation user data holds a slot index with its generation, never an address: a stale id from a
// removed component resolves to nothing.
using Id = uint64_t;
// The generation fills the high half and the slot the low half: slot 3 of generation 2 packs to
// 0x0000000200000003. The cast to uint32_t keeps a sign extension out of the generation.
Id Pack(int32_t slot, uint32_t gen) {
  return (static_cast<Id>(gen) << 32) | static_cast<uint32_t>(slot);
}
int32_t SlotOf(Id id) {
  return static_cast<int32_t>(id & 0xffffffffu);
}
uint32_t GenOf(Id id) {
  return static_cast<uint32_t>(id >> 32);
}

// A JSON number that fits a float; converting a larger one is undefined.
bool FloatIn(const json& v, float& out) {
  // Written as a negated comparison so that NaN is refused too. The bound lies well below the
  // largest float, about 3.4e38.
  if (!v.is_number() || !(std::fabs(v.get<double>()) <= 1e30)) return false;
  out = static_cast<float>(v.get<double>());
  return true;
}

b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}
Vec2 FromB2(const b2Vec2& v) {
  return {v.x, v.y};
}

b2BodyType ToB2(BodyType t) {
  switch (t) {
    case BodyType::Kinematic:
      return b2_kinematicBody;
    case BodyType::Static:
      return b2_staticBody;
    default:
      return b2_dynamicBody;
  }
}

// A collider's shape in the frame of its simulation body, with scale already applied. Equality
// decides whether the fixture can stay, so the members the shape does not use must keep their
// defaults.
struct Geometry {
  Collider::Shape shape = Collider::Shape::Box;
  Vec2 center;
  Vec2 half;
  float angle = 0;
  float radius = 0;
  bool operator==(const Geometry&) const = default;
};

// The cleaned copy of a collider's fields that its fixture was built with; Sync compares it with
// the current fields to notice direct writes.
struct Material {
  bool trigger = false;
  float friction = 0;
  float bounciness = 0;
  bool operator==(const Material&) const = default;
};

// Multiplies the local scales up to the root, axis by axis and without regard to rotation: a scale
// of 2 under a parent scaled by 3 gives 6.
Vec2 WorldScale(const SceneObject& o) {
  Vec2 s{1, 1};
  for (const SceneObject* p = &o; p; p = p->parent()) s = {s.x * p->localScale().x, s.y * p->localScale().y};
  return s;
}

// The collider object's frame in its body's frame (position and rotation of the body object, no
// scale). Built from local values only, so moving the body never changes it by rounding.
Affine2 BodySpace(const SceneObject& c, const SceneObject* bodyObject) {
  // Here the simulation body already stands at the collider object's own position and rotation, so
  // only the scale is left to apply.
  if (!bodyObject || bodyObject == &c) {
    Vec2 s = WorldScale(c);
    return {s.x, 0, 0, s.y, 0, 0};
  }
  Affine2 m = c.LocalMatrix();
  const SceneObject* o = c.parent();
  while (o && o != bodyObject) {
    m = o->LocalMatrix() * m;
    o = o->parent();
  }
  // A Box2D body has no scale, so the body object's scale goes outermost and ends up in the shape:
  // a child at local (1, 0) under a body scaled by 2 lies at (2, 0).
  Vec2 s = WorldScale(*bodyObject);
  return Affine2{s.x, 0, 0, s.y, 0, 0} * m;
}

// A freed slot if there is one (its generation tells old handles apart), else a new one at the end.
template <class Slot>
int32_t TakeSlot(std::vector<Slot>& slots, std::vector<int32_t>& freeSlots) {
  if (freeSlots.empty()) {
    slots.emplace_back();
    return static_cast<int32_t>(slots.size() - 1);
  }
  const int32_t slot = freeSlots.back();
  freeSlots.pop_back();
  return slot;
}

}  // namespace

// Holds the simulation and the slot tables, and is itself the listener and filter Box2D calls. The
// world keeps a raw pointer to it, so it must stay at one address; PhysicsWorld holds it by
// unique_ptr.
struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter {
  struct BodySlot {
    Handle<Body> owner;
    uint32_t gen = 0;
    bool used = false;
    b2Body* body = nullptr;
    // The object's transformVersion when its pose was last pushed or pulled; while they are equal
    // there is nothing to push.
    unsigned long version = 0;
    float lastDeg = 0, lastRad = 0;  // so an unchanged rotation is pushed back exactly
    Vec2 stepFrom;                   // pose before the running step, for drawing between steps
    float stepFromDeg = 0;
    // Slots of the attached colliders, the reverse of ColliderSlot::bodySlot. SyncCollider and
    // Detach change both sides together.
    std::vector<int32_t> colliders;
    bool touched = false;  // in touchedBodies
  };
  struct ColliderSlot {
    Handle<Collider> owner;
    uint32_t gen = 0;
    bool used = false;
    // Switched on by the component. It can be true while fixture is null: before the first sync,
    // or while the geometry is refused.
    bool on = false;
    b2Fixture* fixture = nullptr;
    b2Body* ownBody = nullptr;  // static body of a collider with no Body above it
    int32_t bodySlot = -1;
    unsigned long version = 0;
    // False makes the next SyncCollider treat the collider as moved, whatever the version says.
    bool versionKnown = false;
    Geometry geom;
    Material mat;
    int layer = 0;
    bool warned = false;
    bool touched = false;   // in touchedColliders
    bool reattach = false;  // a body joined on its object or above it
  };
  struct Pending {
    bool begin;
    bool trigger;
    Id a, b;             // a < b
    Vec2 normal, point;  // normal from a to b
  };
  // New has begun but nobody was told; Reported has been announced; Ended is over with its end
  // still to be announced.
  enum class PairState { New, Reported, Ended };
  struct Pair {
    PairState state;
    Vec2 normal, point;
  };
  using Key = std::pair<Id, Id>;
  struct Changed {
    Key key;
    bool trigger;
  };

  explicit Impl(PhysicsWorld& w) : owner(w) {
    Restart(b2Vec2(0, kDefaultGravity));
    // All bits set: every layer meets every other until the settings say otherwise. Restart leaves
    // the table alone, so layer rules outlive a scene.
    rows.fill(0xffffffffu);
  }

  // A fresh simulation with empty slot lists. Box2D's broad phase and contact order follow its whole
  // history, so without this a scene would not play the same after another scene as it does first.
  void Restart(b2Vec2 gravity) {
    // Replacing the world destroys its bodies and fixtures, so the slots that point at them must
    // go too. Generations then start at 0 again, which is why queued and stored ids are dropped
    // along with them.
    world.emplace(gravity);
    world->SetContactListener(this);
    world->SetContactFilter(this);
    bodies.clear();
    freeBodies.clear();
    colliders.clear();
    freeColliders.clear();
    pending.clear();
    contacts.clear();
    triggers.clear();
    stayKeys.clear();
    touchedBodies.clear();
    touchedColliders.clear();
    usedBodies = usedColliders = 0;
  }

  void TouchBody(int32_t slot) {
    // The flag keeps a slot from being queued twice, and an index outside the table, such as the
    // -1 of a component without a slot, is ignored.
    if (slot < 0 || slot >= static_cast<int32_t>(bodies.size()) || bodies[slot].touched) return;
    bodies[slot].touched = true;
    touchedBodies.push_back(slot);
  }
  void TouchCollider(int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(colliders.size()) || colliders[slot].touched) return;
    colliders[slot].touched = true;
    touchedColliders.push_back(slot);
  }
  // The colliders whose body may change when a body joins on `o`: those on it and below it.
  void TouchCollidersBelow(const SceneObject& o) {
    for (const auto& c : o.components())
      if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->slot_ >= 0) {
        // The object itself has not moved, so its version alone would let SyncCollider return
        // early and miss the new owner.
        colliders[col->slot_].reattach = true;
        TouchCollider(col->slot_);
      }
    for (const auto& ch : o.children()) TouchCollidersBelow(*ch);
  }

  static Material MaterialOf(const Collider& c) {
    Material mat{c.isTrigger, c.friction, c.bounciness};
    // Besides being unusable, a NaN would never equal itself, so the comparison with the stored
    // material would fail and the fixture be rebuilt at every full sync.
    if (!std::isfinite(mat.friction) || mat.friction < 0) mat.friction = 0;
    if (!std::isfinite(mat.bounciness) || mat.bounciness < 0) mat.bounciness = 0;
    return mat;
  }

  // Called as a body or collider joins: the first one of an emptied world (the first of a newly
  // loaded scene, when nothing with physics was kept) finds the world as new.
  void RestartIfEmpty() {
    // Must run before the newcomer is counted or given a slot, since Restart clears both. Empty
    // lists mean the world is still fresh and needs no restart.
    if (usedBodies == 0 && usedColliders == 0 && (!bodies.empty() || !colliders.empty()))
      Restart(world->GetGravity());
  }

  // Simulation callbacks: only record, never call game code (the world is locked here).
  void BeginContact(b2Contact* c) override { Queue(c, true); }
  void EndContact(b2Contact* c) override { Queue(c, false); }
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    int la = LayerOf(fa), lb = LayerOf(fb);
    // Only one row is read, so the table has to be symmetric: for layers 2 and 5 this tests bit 5
    // of rows[2], or bit 2 of rows[5] if the fixtures come the other way round.
    return ((rows[la] >> lb) & 1u) != 0;
  }

  int LayerOf(b2Fixture* f) const {
    int32_t s = SlotOf(f->GetUserData().pointer);
    // Uses the layer stored at the last sync, not the object's current one.
    return s >= 0 && s < static_cast<int32_t>(colliders.size()) ? colliders[s].layer : 0;
  }

  // Turns a Box2D contact into a Pending record. A sensor on either side makes the pair a trigger
  // pair, which carries no point or normal.
  void Queue(b2Contact* c, bool begin) {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    Pending p{
        begin, fa->IsSensor() || fb->IsSensor(), fa->GetUserData().pointer, fb->GetUserData().pointer, {},
        {}};
    // Only a beginning contact is measured; the end event reuses the values stored with its pair.
    if (begin && !p.trigger) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      int n = c->GetManifold()->pointCount;
      p.normal = FromB2(wm.normal);
      Vec2 sum;
      // The reported point is the mean of the touch points: a box resting on (0, 0) and (2, 0)
      // reports (1, 0).
      for (int i = 0; i < n; ++i) sum += FromB2(wm.points[i]);
      if (n > 0) p.point = sum / static_cast<float>(n);
    }
    // Box2D may name the two fixtures in either order. Sorting the ids gives a pair one key, and
    // the normal is turned with them so that it still points from a to b.
    if (p.a > p.b) {
      std::swap(p.a, p.b);
      p.normal = -p.normal;
    }
    pending.push_back(p);
  }

  Collider* Resolve(Id id) const {
    int32_t s = SlotOf(id);
    if (s < 0 || s >= static_cast<int32_t>(colliders.size())) return nullptr;
    const ColliderSlot& cs = colliders[s];
    // The slot may have been given to another collider since the id was stored; the generation
    // tells them apart.
    if (!cs.used || cs.gen != GenOf(id)) return nullptr;
    Collider* c = cs.owner.get();
    if (!c || c->IsDestroyed() || c->object().IsDestroyed()) return nullptr;
    return c;
  }
  bool IsOn(Id id) const {
    // Indexes without a range check, so the id must have passed Resolve first.
    const ColliderSlot& cs = colliders[SlotOf(id)];
    return cs.on && cs.fixture != nullptr;
  }

  void DestroyFixture(ColliderSlot& s) {
    if (!s.fixture) return;
    b2Body* body = s.fixture->GetBody();
    // Bodies asleep against it would otherwise hang in the air.
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next)
      if (ce->contact->GetFixtureA() == s.fixture || ce->contact->GetFixtureB() == s.fixture)
        ce->other->SetAwake(true);
    body->DestroyFixture(s.fixture);
    s.fixture = nullptr;
    // Box2D recomputes the body's mass when a fixture goes, so the component's mass is put back.
    if (s.bodySlot >= 0) ApplyMass(s.bodySlot);
  }

  void Detach(int32_t index) {
    ColliderSlot& s = colliders[index];
    // The fixture goes first, while bodySlot still tells DestroyFixture whose mass to restore. The
    // on flag is left as it is, so a collider that lost its body can be attached again at the next
    // sync.
    DestroyFixture(s);
    if (s.ownBody) {
      world->DestroyBody(s.ownBody);
      s.ownBody = nullptr;
    }
    if (s.bodySlot >= 0) std::erase(bodies[s.bodySlot].colliders, index);
    s.bodySlot = -1;
    s.versionKnown = false;
  }

  // Gives a dynamic body the component's mass while keeping the centre of mass that its fixtures
  // define. Needed after each change of fixtures, type or fixed rotation, since Box2D then falls
  // back to the mass from densities.
  void ApplyMass(int32_t slot) {
    BodySlot& s = bodies[slot];
    Body* b = s.owner.get();
    if (!b || !s.body || s.body->GetType() != b2_dynamicBody) return;
    s.body->ResetMassData();
    b2MassData md;
    s.body->GetMassData(&md);
    // Inertia grows with mass: fixtures weighing 3 on a body of mass 6 give a ratio of 2, so the
    // inertia doubles. A body whose fixtures weigh nothing keeps its inertia, which avoids a
    // division by zero.
    float ratio = md.mass > 0 ? b->mass / md.mass : 1;
    md.I *= ratio;
    md.mass = b->mass;
    s.body->SetMassData(&md);
  }

  int32_t FindOwner(const SceneObject& o) const {
    // The search starts at the object itself, so its own Body wins over a parent's. A Body without
    // a slot is passed over.
    for (const SceneObject* p = &o; p; p = p->parent())
      if (Body* b = p->GetComponent<Body>(); b && b->slot_ >= 0) return b->slot_;
    return -1;
  }

  void PushBody(BodySlot& s, Body& b) {
    SceneObject& o = b.object();
    // Stored before the check below, so a bad pose is reported once per change and not at every
    // sync.
    s.version = o.transformVersion();
    Vec3 p = o.position();
    float deg = o.rotation();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(deg)) {
      Log::Warning("Body on \"{}\": position or rotation is not a number; the body was not moved", o.name());
      return;
    }
    float rad = deg == s.lastDeg ? s.lastRad : deg * kDegToRad;
    s.body->SetTransform(b2Vec2(p.x, p.y), rad);
    // SetTransform does not wake a sleeping body, which would otherwise not react to its new
    // surroundings.
    s.body->SetAwake(true);
    s.lastDeg = deg;
    s.lastRad = rad;
  }

  // Works out the shape in the body's frame and returns false if it cannot be simulated. The
  // caller then leaves the collider without a fixture.
  bool ComputeGeometry(ColliderSlot& s, const Collider& c, const SceneObject* bodyObject, Geometry& g) {
    Affine2 m = BodySpace(c.object(), bodyObject);
    // The lengths of the transformed unit axes are the scale factors, and the x axis gives the
    // angle. A box of size (1, 1) under scale (2, 1) gets half extents (1, 0.5).
    Vec2 ax = m.ApplyVector({1, 0}), ay = m.ApplyVector({0, 1});
    float sx = ax.Length(), sy = ay.Length();
    g.shape = c.shape();
    g.center = m.Apply(c.offset);
    g.angle = std::atan2(ax.y, ax.x);
    bool ok = Finite(g.center) && std::isfinite(g.angle);
    const char* what = "";
    if (g.shape == Collider::Shape::Box) {
      Vec2 size = static_cast<const BoxCollider&>(c).size;
      g.half = {size.x * 0.5f * sx, size.y * 0.5f * sy};
      // The tests ask for the good case and negate it, so that NaN sizes fail as well.
      if (!(size.x > 0 && size.y > 0))
        ok = false, what = "size must be positive";
      else if (!(g.half.x >= kMinHalfExtent && g.half.y >= kMinHalfExtent))
        ok = false, what = "too small after scaling";
    } else {
      float r = static_cast<const CircleCollider&>(c).radius;
      // A circle cannot become an ellipse, so the larger axis counts: radius 0.5 under scale (2,
      // 3) becomes 1.5.
      g.radius = r * std::max(sx, sy);
      if (!(r > 0))
        ok = false, what = "radius must be positive";
      else if (!(g.radius >= kMinRadius))
        ok = false, what = "too small after scaling";
    }
    // A refused collider is tried again at every full sync, so the flag keeps the log to one
    // warning.
    if (!ok && !s.warned) {
      s.warned = true;
      Log::Warning("{} on \"{}\": {}; it touches nothing", c.TypeName(), c.object().name(),
                   *what ? what : "position is not a number");
    }
    return ok;
  }

  // Builds the fixture from the geometry and material stored in the slot, so both must be set
  // before the call. Box2D clones the shape, which is why local shape objects are enough.
  void CreateFixture(int32_t index, b2Body* target) {
    ColliderSlot& s = colliders[index];
    b2PolygonShape poly;
    b2CircleShape circle;
    b2FixtureDef fd;
    if (s.geom.shape == Collider::Shape::Box) {
      poly.SetAsBox(s.geom.half.x, s.geom.half.y, ToB2(s.geom.center), s.geom.angle);
      fd.shape = &poly;
    } else {
      circle.m_p = ToB2(s.geom.center);
      circle.m_radius = s.geom.radius;
      fd.shape = &circle;
    }
    fd.isSensor = s.mat.trigger;
    fd.density = s.mat.trigger ? 0.0f : 1.0f;  // trigger areas do not move the centre of mass
    fd.friction = s.mat.friction;
    fd.restitution = s.mat.bounciness;
    // The generation goes along with the slot, so events still queued after the collider's removal
    // do not reach its successor.
    fd.userData.pointer = Pack(index, s.gen);
    s.fixture = target->CreateFixture(&fd);
    // A body at rest updates none of its contacts: a hit area switched on while the hero stands
    // still would never touch what it overlaps.
    if (target->GetType() != b2_staticBody) target->SetAwake(true);
    if (s.bodySlot >= 0) ApplyMass(s.bodySlot);
    // A resting body sleeps, and a sleeping body finds no new touches with the static world: a hit
    // area switched on by a hero standing still must still reach a wall-mounted target.
    if (target->GetType() != b2_staticBody) target->SetAwake(true);
  }

  // Brings one collider's layer, owner, position and fixture up to date, doing as little as it
  // can, because a rebuilt fixture loses its contacts. The slot must be in use and its owner
  // alive.
  void SyncCollider(int32_t index) {
    ColliderSlot& s = colliders[index];
    Collider& c = *s.owner.get();
    SceneObject& o = c.object();

    int layer = o.layer();
    // The layer indexes the 32 rows of the collision table, so a value outside it counts as layer
    // 0.
    if (layer < 0 || layer > 31) layer = 0;
    if (layer != s.layer) {
      // Stored before Refilter, because ShouldCollide reads the layer from the slot when the
      // contacts are filtered again.
      s.layer = layer;
      if (s.fixture) s.fixture->Refilter();
    }

    const Material mat = MaterialOf(c);
    bool moved = !s.versionKnown || o.transformVersion() != s.version;
    // A missing fixture keeps the collider from leaving here, so one that was refused for its size
    // is looked at again.
    if (!moved && !s.reattach && s.fixture && mat == s.mat) return;
    s.reattach = false;

    int32_t ownerSlot = FindOwner(o);
    // The second test serves a new static collider: its bodySlot is already -1 and equals the
    // search result, yet it has no body to sit on.
    if (ownerSlot != s.bodySlot || (ownerSlot < 0 && !s.ownBody)) {
      Detach(index);
      s.bodySlot = ownerSlot;
      if (ownerSlot >= 0) {
        bodies[ownerSlot].colliders.push_back(index);
      } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.userData.pointer = 0;
        s.ownBody = world->CreateBody(&def);
      }
      // The static body was created at the origin, so it has to be placed below even if the object
      // never moved.
      moved = true;
    }
    s.version = o.transformVersion();
    s.versionKnown = true;
    if (s.ownBody && moved) {
      Vec3 p = o.position();
      float deg = o.rotation();
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(deg))
        s.ownBody->SetTransform(b2Vec2(p.x, p.y), deg * kDegToRad);
      else if (!s.warned) {
        s.warned = true;
        Log::Warning("{} on \"{}\": position is not a number; not moved", c.TypeName(), o.name());
      }
    }

    const SceneObject* bodyObject = ownerSlot >= 0 ? &bodies[ownerSlot].owner->object() : nullptr;
    Geometry g;
    if (!ComputeGeometry(s, c, bodyObject, g)) {
      DestroyFixture(s);
      return;
    }
    // The geometry is relative to the body, so a plain move or turn leaves it equal and the
    // fixture, with its contacts, stays. A changed trigger flag does force a new fixture, so the
    // begin and end of a contact land in the same map.
    if (s.fixture && g == s.geom && mat == s.mat) return;
    DestroyFixture(s);
    s.geom = g;
    s.mat = mat;
    CreateFixture(index, ownerSlot >= 0 ? bodies[ownerSlot].body : s.ownBody);
  }

  // Visits what was touched since the last call, in slot order, as a pass over every slot would, so
  // that the simulation sees the same calls in the same order whoever asks first. With `readFields`,
  // colliders whose fields code may have set directly are read too.
  void Sync(bool readFields) {
    SortedTouched(touchedBodies, bodies);
    for (int32_t i : touchedBodies) {
      BodySlot& s = bodies[i];
      if (!s.used) continue;
      Body* b = s.owner.get();
      if (!b) continue;
      if (b->IsDestroyed() || b->object().IsDestroyed()) {
        // The component is on its way out but still holds its slot; until RemoveBody comes its
        // body takes no part in the simulation.
        if (s.body->IsEnabled()) s.body->SetEnabled(false);
        continue;
      }
      if (b->object().transformVersion() != s.version) PushBody(s, *b);
    }
    touchedBodies.clear();
    // Collider fields are public members, so a direct write raises no notice and must be found by
    // comparing. This pass reads all the slots; ray and circle queries skip it.
    if (readFields)
      for (int32_t i = 0; i < static_cast<int32_t>(colliders.size()); ++i) {
        ColliderSlot& s = colliders[i];
        if (s.touched || !s.used || !s.on) continue;
        const Collider* c = s.owner.get();
        if (c && (!s.fixture || !(MaterialOf(*c) == s.mat))) TouchCollider(i);
      }
    SortedTouched(touchedColliders, colliders);
    for (int32_t i : touchedColliders) {
      ColliderSlot& s = colliders[i];
      // A collider that is switched off drops out of the list here; ColliderSwitched queues it
      // again when it comes back on.
      if (!s.used || !s.on) continue;
      Collider* c = s.owner.get();
      if (!c) continue;
      if (c->IsDestroyed() || c->object().IsDestroyed()) {
        // Detach ends the contacts now, although the component still holds its slot until
        // RemoveCollider.
        Detach(i);
        s.on = false;
        continue;
      }
      SyncCollider(i);
    }
    touchedColliders.clear();
  }

  template <class Slot>
  static void SortedTouched(std::vector<int32_t>& list, std::vector<Slot>& slots) {
    std::sort(list.begin(), list.end());
    // Duplicates are possible despite the flag: a slot touched, freed, reused and touched again
    // before a sync is listed twice, because adding a component clears the flag and not the list
    // entry.
    list.erase(std::unique(list.begin(), list.end()), list.end());
    for (int32_t i : list) slots[i].touched = false;
  }

  // The step's own moves (pulled back just now) need no push: only what moved along with them does.
  void ForgetPulledMoves() {
    std::erase_if(touchedBodies, [&](int32_t i) {
      BodySlot& s = bodies[i];
      Body* b = s.used ? s.owner.get() : nullptr;
      const bool same =
          b && !b->IsDestroyed() && !b->object().IsDestroyed() && b->object().transformVersion() == s.version;
      // The flag must be cleared with the entry; a slot marked as touched but missing from the
      // list could not be queued again.
      if (same) s.touched = false;
      return same;
    });
    std::erase_if(touchedColliders, [&](int32_t i) {
      ColliderSlot& s = colliders[i];
      Collider* c = s.used ? s.owner.get() : nullptr;
      // Each condition here stands for a reason SyncCollider would have to act. Changed materials
      // need no test, as the full sync before the next step compares them itself.
      const bool same = c && s.fixture && s.versionKnown && !s.reattach && !c->IsDestroyed() &&
                        !c->object().IsDestroyed() && c->object().transformVersion() == s.version &&
                        c->object().layer() == s.layer;
      if (same) s.touched = false;
      return same;
    });
  }

  // The poses the step starts from: code's moves are pushed by now, so a teleport starts here.
  void NoteStepStart() {
    for (auto& s : bodies) {
      if (!s.used || !s.body || s.body->GetType() == b2_staticBody) continue;
      Body* b = s.owner.get();
      if (!b || b->IsDestroyed()) continue;
      s.stepFrom = b->object().position().xy();
      s.stepFromDeg = b->object().rotation();
    }
  }

  // Copies the poses Box2D computed into the scene objects, leaving out bodies that are static,
  // asleep or disabled.
  void PullBack(long step) {
    for (auto& s : bodies) {
      if (!s.used || !s.body || s.body->GetType() == b2_staticBody || !s.body->IsAwake() ||
          !s.body->IsEnabled())
        continue;
      Body* b = s.owner.get();
      if (!b || b->IsDestroyed()) continue;
      SceneObject& o = b->object();
      const b2Vec2& p = s.body->GetPosition();
      float a = s.body->GetAngle();
      Vec3 cur = o.position();
      bool changed = false;
      // Writing only a real difference keeps the object's version, and so everything that depends
      // on it, unchanged for a body at rest. The z coordinate is the scene's own and is kept.
      if (p.x != cur.x || p.y != cur.y) {
        o.SetPosition(Vec3(p.x, p.y, cur.z));
        changed = true;
      }
      if (a != s.lastRad) {
        o.SetRotation(a * kRadToDeg);
        s.lastRad = a;
        // Read back from the object and not taken from the product, so that PushBody compares with
        // exactly what rotation() will return.
        s.lastDeg = o.rotation();
        changed = true;
      }
      if (!changed) continue;
      // Taken after both writes, so the next sync does not push the simulation's own result back
      // into it.
      s.version = o.transformVersion();
      o.RecordStepMotion(s.stepFrom, s.stepFromDeg, {p.x, p.y}, o.rotation(), step);
      // The colliders on and under this object moved with it, not relative to it.
      for (int32_t ci : s.colliders) {
        ColliderSlot& cs = colliders[ci];
        if (Collider* c = cs.owner.get(); c && cs.versionKnown) cs.version = c->object().transformVersion();
      }
    }
  }

  // Calls back each active component on the collider's object, then those on its body's object if
  // that is a different one.
  template <class F>
  void Notify(Collider& self, F&& call) {
    SceneObject& obj = self.object();
    auto each = [&](SceneObject& target) {
      // A callback may add or remove components, so the size and the element are read afresh on
      // each turn.
      for (size_t i = 0; i < target.components().size(); ++i) {
        Component* comp = target.components()[i].get();
        if (comp->IsDestroyed() || !comp->IsActiveAndEnabled()) continue;
        call(*comp);
      }
    };
    each(obj);
    // Looked up after the first round of callbacks, since these may have detached the collider
    // from its body.
    int32_t bs = colliders[self.slot_].bodySlot;
    if (bs >= 0)
      if (Body* b = bodies[bs].owner.get(); b && &b->object() != &obj && !b->object().IsDestroyed())
        each(b->object());
  }

  enum class Kind { Begin, End, Stay };

  void Deliver(Kind kind, bool trigger, const Key& key, const Pair& pair) {
    Collider* ca = Resolve(key.first);
    Collider* cb = Resolve(key.second);
    // If either collider is gone, neither side is called, not even for an end.
    if (!ca || !cb) return;
    bool onA = IsOn(key.first), onB = IsOn(key.second);
    // A begin or stay needs both sides switched on. An end goes through with one side off, and
    // then only the side that is still on hears of it.
    if (kind != Kind::End && !(onA && onB)) return;
    auto side = [&](Collider* self, Collider* other, Id selfId, Vec2 normal) {
      // Checked again for each side, because the callbacks of the first side may have switched off
      // or removed the second.
      if (!Resolve(selfId) || !IsOn(selfId)) return;
      if (trigger) {
        Notify(*self, [&](Component& comp) {
          if (kind == Kind::Begin)
            comp.OnTriggerEnter(*other);
          else if (kind == Kind::Stay)
            comp.OnTriggerStay(*other);
          else
            comp.OnTriggerLeave(*other);
        });
      } else {
        Contact contact{self, other, &other->object(), pair.point, normal};
        Notify(*self, [&](Component& comp) {
          if (kind == Kind::Begin)
            comp.OnContactBegin(contact);
          else
            comp.OnContactEnd(contact);
        });
      }
    };
    // The stored normal runs from a to b, while a Contact wants it pointing from the other
    // collider to the receiver; hence the minus for a.
    side(ca, cb, key.first, -pair.normal);
    side(cb, ca, key.second, pair.normal);
  }

  // Works in two passes: the first folds the queued events into the pair maps without calling
  // anyone, the second announces what changed. A fixture rebuilt during a touch queues an end and
  // a begin; the pair goes from Reported to Ended and back, so the second pass finds nothing to
  // tell.
  void Dispatch() {
    std::vector<Changed> changed;
    for (const Pending& p : pending) {
      auto& map = p.trigger ? triggers : contacts;
      Key key{p.a, p.b};
      auto it = map.find(key);
      if (p.begin) {
        if (it == map.end()) {
          map.emplace(key, Pair{PairState::New, p.normal, p.point});
          changed.push_back({key, p.trigger});
        } else if (it->second.state == PairState::Ended) {
          it->second.state = PairState::Reported;  // touched again before anyone was told it ended
        }
      } else if (it != map.end()) {
        // Begun and ended within one batch: the pair is dropped and neither event is announced.
        if (it->second.state == PairState::New)
          map.erase(it);
        else if (it->second.state == PairState::Reported) {
          it->second.state = PairState::Ended;
          changed.push_back({key, p.trigger});
        }
      }
    }
    // Emptied before any callback runs, so contacts that game code ends by switching colliders off
    // are queued for the next dispatch.
    pending.clear();

    for (const Changed& ch : changed) {
      auto& map = ch.trigger ? triggers : contacts;
      auto it = map.find(ch.key);
      if (it == map.end()) continue;
      // A copy, because callbacks can change the maps, for instance when the world restarts. For
      // the same reason each key is looked up anew.
      Pair pair = it->second;
      if (pair.state == PairState::New) {
        Collider* ca = Resolve(ch.key.first);
        Collider* cb = Resolve(ch.key.second);
        if (!ca || !cb || !IsOn(ch.key.first) || !IsOn(ch.key.second)) {
          map.erase(it);  // never announced, so its end stays silent too
          continue;
        }
        // Set before the callbacks, so that an end queued by one of them finds a pair that was
        // announced.
        it->second.state = PairState::Reported;
        Deliver(Kind::Begin, ch.trigger, ch.key, pair);
      } else if (pair.state == PairState::Ended) {
        map.erase(it);
        Deliver(Kind::End, ch.trigger, ch.key, pair);
      }
    }

    // The keys are gathered first and checked again before each call, since callbacks may end
    // pairs. A trigger pair announced above is included, so enter and the first stay come in the
    // same step.
    stayKeys.clear();
    for (const auto& [key, pair] : triggers)
      if (pair.state == PairState::Reported) stayKeys.push_back(key);
    for (const Key& key : stayKeys) {
      auto it = triggers.find(key);
      if (it == triggers.end() || it->second.state != PairState::Reported) continue;
      Deliver(Kind::Stay, true, key, it->second);
    }
  }

  void Refilter() {
    for (auto& s : colliders)
      if (s.used && s.fixture) s.fixture->Refilter();
  }

  PhysicsWorld& owner;
  std::optional<b2World> world;
  int usedBodies = 0, usedColliders = 0;
  std::vector<BodySlot> bodies;
  std::vector<int32_t> freeBodies;
  std::vector<ColliderSlot> colliders;
  std::vector<int32_t> freeColliders;
  std::vector<Pending> pending;
  std::map<Key, Pair> contacts;
  std::map<Key, Pair> triggers;
  std::vector<Key> stayKeys;
  // Bit b of rows[a] says whether layers a and b collide.
  std::array<uint32_t, 32> rows{};
  std::array<std::string, 32> layerNames;
  // Gravity from the project settings, to which a scene without a valid gravity of its own falls
  // back.
  Vec2 projectGravity{0, kDefaultGravity};
  std::vector<int32_t> touchedBodies, touchedColliders;
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {
  json doc;
  std::string error;
  if (!ReadJsonFile(engine_.ContentPath(kSettingsFile), doc, error)) {
    // A missing settings file is a normal case and leaves the defaults without a message; other
    // read errors are logged.
    if (error != "not found") Log::Error("{}: {}; default physics settings used", kSettingsFile, error);
  } else if (!doc.is_object()) {
    Log::Error("{}: /: not a JSON object; default physics settings used", kSettingsFile);
  } else {
    ApplySettings(doc, kSettingsFile);
  }
  SceneLoaded();
}

PhysicsWorld::~PhysicsWorld() = default;

// Reads each section on its own, so a bad one is reported and skipped while the others still
// apply.
void PhysicsWorld::ApplySettings(const json& doc, const std::string& label) {
  if (doc.contains("gravity")) {
    const json& g = doc["gravity"];
    Vec2 read;
    if (g.is_array() && g.size() == 2 && FloatIn(g[0], read.x) && FloatIn(g[1], read.y)) {
      impl_->projectGravity = read;
      SetGravity(impl_->projectGravity);
    } else {
      Log::Warning("{}: /gravity: must be [x, y]; ignored", label);
    }
  }
  // Names are read before the ignore list, whose entries may refer to layers by name.
  if (doc.contains("layers")) {
    const json& names = doc["layers"];
    if (!names.is_array() || names.size() > 32) {
      Log::Warning("{}: /layers: must be a list of at most 32 names; ignored", label);
    } else {
      for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].is_string())
          impl_->layerNames[i] = names[i].get<std::string>();
        else
          Log::Warning("{}: /layers/{}: not a name; ignored", label, i);
      }
    }
  }
  auto layerOf = [&](const json& v) -> int {
    // The range is tested on the wide type, before the conversion to int could change a large
    // value.
    if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() < 32) return v.get<int>();
    if (v.is_string()) return LayerByName(v.get<std::string>());
    return -1;
  };
  if (doc.contains("ignore")) {
    const json& pairs = doc["ignore"];
    if (!pairs.is_array()) {
      Log::Warning("{}: /ignore: must be a list of layer pairs; ignored", label);
    } else {
      for (size_t i = 0; i < pairs.size(); ++i) {
        const json& p = pairs[i];
        int a = p.is_array() && p.size() == 2 ? layerOf(p[0]) : -1;
        int b = p.is_array() && p.size() == 2 ? layerOf(p[1]) : -1;
        if (a < 0 || b < 0)
          Log::Warning("{}: /ignore/{}: does not name two layers; skipped", label, i);
        else
          SetLayersCollide(a, b, false);
      }
    }
  }
}

void PhysicsWorld::SceneLoaded() {
  Vec2 g = impl_->projectGravity;
  const json& settings = engine_.sceneSettings();
  if (settings.is_object() && settings.contains("gravity")) {
    const json& v = settings["gravity"];
    bool ok = true;
    if (v.is_number())
      ok = FloatIn(v, g.y), g.x = 0;
    else if (v.is_array() && v.size() == 2)
      ok = FloatIn(v[0], g.x) && FloatIn(v[1], g.y);
    else
      ok = false;
    if (!ok || !Finite(g)) {
      Log::Warning("Scene \"{}\": gravity must be a number or [x, y]; the default is used",
                   engine_.activeSceneName());
      // A pair may have been read halfway, as in [1, "x"], so both components are reset.
      g = impl_->projectGravity;
    }
  }
  SetGravity(g);
}

void PhysicsWorld::PhysicsStep(float step) {
  if (!(step > 0)) return;
  Impl& m = *impl_;
  // Code's moves and field changes go in before the starting poses are noted, so a teleport is not
  // drawn as motion. Dispatch comes last, when the world is unlocked and the scene already shows
  // the new poses, so callbacks may change both.
  m.Sync(true);
  m.NoteStepStart();
  m.world->Step(step, kVelocityIterations, kPositionIterations);
  // The engine counts this step once every service has stepped.
  m.PullBack(engine_.time().fixedStepCount + 1);
  m.ForgetPulledMoves();
  m.Dispatch();
}

void PhysicsWorld::Sync() {
  impl_->Sync(true);
}

void PhysicsWorld::Dump(json& out) const {
  Vec2 g = gravity();
  out["physics"] = {{"bodies", bodyCount()}, {"colliders", colliderCount()}, {"gravity", {g.x, g.y}}};
}

Vec2 PhysicsWorld::gravity() const {
  return FromB2(impl_->world->GetGravity());
}

void PhysicsWorld::SetGravity(Vec2 g) {
  if (!Finite(g)) {
    Log::Warning("Gravity ({}, {}) is not a number; unchanged", g.x, g.y);
    return;
  }
  impl_->world->SetGravity(ToB2(g));
  // Sleeping bodies are not integrated, so without waking them they would keep resting under the
  // old gravity.
  for (b2Body* b = impl_->world->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return ((impl_->rows[a] >> b) & 1u) != 0;
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Warning("Layers {} and {}: a layer is 0 to 31", a, b);
    return;
  }
  // Writes both rows to keep the table symmetric: ignoring layers 0 and 3 clears bit 3 of row 0
  // and bit 0 of row 3.
  auto set = [&](int r, int c) {
    if (collide)
      impl_->rows[r] |= 1u << c;
    else
      impl_->rows[r] &= ~(1u << c);
  };
  set(a, b);
  set(b, a);
  // Contacts that already exist were filtered by the old table and have to be checked again.
  impl_->Refilter();
}

int PhysicsWorld::LayerByName(const std::string& name) const {
  for (int i = 0; i < 32; ++i)
    if (!name.empty() && impl_->layerNames[i] == name) return i;
  return -1;
}

RayHit PhysicsWorld::RayCast(Vec2 origin, Vec2 direction, float distance, int layerMask, bool hitTriggers) {
  RayHit hit;
  if (!Finite(origin) || !Finite(direction) || !std::isfinite(distance)) {
    Log::Warning("Ray cast from ({}, {}) with a value that is not a number; nothing hit", origin.x, origin.y);
    return hit;
  }
  Vec2 dir = direction.Normalized();
  if (distance <= 0 || dir.LengthSquared() == 0) return hit;
  // Brings in moves made since the last step, so the ray sees objects where they are now.
  impl_->Sync(false);
  struct Callback : b2RayCastCallback {
    Impl* impl;
    int mask;
    bool triggers;
    b2Fixture* best = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
      // For Box2D -1 means ignore this fixture and go on. Returning the fraction, as below,
      // shortens the ray to that hit, so later reports are nearer and the last one stored is the
      // nearest.
      if (!triggers && f->IsSensor()) return -1;
      if (!LayerInMask(impl->LayerOf(f), mask)) return -1;
      best = f;
      point = p;
      normal = n;
      fraction = fr;
      return fr;
    }
  } cb;
  cb.impl = impl_.get();
  cb.mask = layerMask;
  cb.triggers = hitTriggers;
  // Far from the origin a short ray can end where it starts in floats, and the tree asserts on that.
  const b2Vec2 from = ToB2(origin), to = ToB2(origin + dir * distance);
  if (!((to - from).LengthSquared() > 0)) return hit;
  impl_->world->RayCast(&cb, from, to);
  if (!cb.best) return hit;
  hit.collider = impl_->Resolve(cb.best->GetUserData().pointer);
  if (!hit.collider) return RayHit{};
  hit.object = &hit.collider->object();
  hit.point = FromB2(cb.point);
  hit.normal = FromB2(cb.normal);
  // The direction was normalised, so the fraction scales the given length: 0.25 of a ray of 8 is a
  // distance of 2.
  hit.distance = cb.fraction * distance;
  return hit;
}

// Asks the broad phase for boxes near the circle, then tests the real shapes. Trigger areas are
// found as well.
std::vector<Collider*> PhysicsWorld::OverlapCircle(Vec2 point, float radius, int layerMask) {
  std::vector<Collider*> out;
  if (!Finite(point) || !std::isfinite(radius)) {
    Log::Warning("Circle query at ({}, {}) with a value that is not a number; nothing found", point.x,
                 point.y);
    return out;
  }
  if (radius <= 0) return out;
  impl_->Sync(false);
  b2CircleShape circle;
  circle.m_p = ToB2(point);
  circle.m_radius = radius;
  // The circle's centre is already in world coordinates, so its own transform changes nothing.
  b2Transform identity;
  identity.SetIdentity();
  struct Callback : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
      found.push_back(f);
      return true;
    }
  } cb;
  b2AABB box;
  box.lowerBound = b2Vec2(point.x - radius, point.y - radius);
  box.upperBound = b2Vec2(point.x + radius, point.y + radius);
  impl_->world->QueryAABB(&cb, box);
  // The tree's boxes are padded: keep only true overlaps.
  std::vector<Id> ids;
  for (b2Fixture* f : cb.found) {
    if (!LayerInMask(impl_->LayerOf(f), layerMask)) continue;
    if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) continue;
    ids.push_back(f->GetUserData().pointer);
  }
  // The tree reports fixtures in an order that depends on its history; sorting by slot makes the
  // result repeatable.
  std::sort(ids.begin(), ids.end(), [](Id a, Id b) { return SlotOf(a) < SlotOf(b); });
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  for (Id id : ids)
    if (Collider* c = impl_->Resolve(id)) out.push_back(c);
  return out;
}

b2World& PhysicsWorld::simulation() {
  return *impl_->world;
}

int PhysicsWorld::bodyCount() const {
  int n = 0;
  for (const auto& s : impl_->bodies) n += s.used;
  return n;
}

int PhysicsWorld::colliderCount() const {
  int n = 0;
  // Counts only colliders present in the simulation; one switched off or refused for its size has
  // no fixture.
  for (const auto& s : impl_->colliders) n += s.used && s.fixture != nullptr;
  return n;
}

// Takes a slot and creates the simulation body from the component's fields and pending velocities,
// so those must be valid by now.
int32_t PhysicsWorld::AddBody(Body& b) {
  Impl& m = *impl_;
  m.RestartIfEmpty();
  ++m.usedBodies;
  const int32_t slot = TakeSlot(m.bodies, m.freeBodies);
  Impl::BodySlot& s = m.bodies[slot];
  s.used = true;
  s.owner = b.handle<Body>();
  s.colliders.clear();
  SceneObject& o = b.object();
  Vec3 p = o.position();
  float deg = o.rotation();
  if (!Finite(p.xy()) || !std::isfinite(deg)) {
    Log::Warning("Body on \"{}\": position or rotation is not a number; placed at the origin", o.name());
    p = {};
    deg = 0;
  }
  b2BodyDef def;
  def.type = ToB2(b.bodyType);
  def.position = b2Vec2(p.x, p.y);
  def.angle = deg * kDegToRad;
  def.linearVelocity = ToB2(b.pendingVelocity_);
  def.angularVelocity = b.pendingAngular_ * kDegToRad;
  def.gravityScale = b.gravityScale;
  def.linearDamping = b.linearDamping;
  def.angularDamping = b.angularDamping;
  def.fixedRotation = b.freezeRotation;
  def.bullet = b.continuous;
  def.enabled = false;  // until the component's enable hook
  def.userData.pointer = Pack(slot, s.gen);
  s.body = m.world->CreateBody(&def);
  // The pose just used counts as pushed. Together with the stored angle this keeps the next sync
  // and PullBack from seeing a change where there is none.
  s.version = o.transformVersion();
  s.lastDeg = deg;
  s.lastRad = def.angle;
  s.touched = false;
  // Colliders on this object or below it may so far have been static or attached to a body higher
  // up.
  m.TouchCollidersBelow(o);
  return slot;
}

void PhysicsWorld::RemoveBody(int32_t slot) {
  Impl& m = *impl_;
  if (slot < 0 || slot >= static_cast<int32_t>(m.bodies.size()) || !m.bodies[slot].used) return;
  Impl::BodySlot& s = m.bodies[slot];
  // Iterates over a copy, because Detach erases from the list being walked. It must finish before
  // DestroyBody, which would free the fixtures the collider slots still point at.
  for (int32_t ci : std::vector<int32_t>(s.colliders)) {
    m.Detach(ci);
    m.TouchCollider(ci);  // to find its new body (or none) at the next sync
  }
  m.world->DestroyBody(s.body);
  s.body = nullptr;
  s.used = false;
  s.owner = nullptr;
  ++s.gen;
  m.freeBodies.push_back(slot);
  --m.usedBodies;
}

void PhysicsWorld::BodySwitched(int32_t slot, bool on) {
  if (b2Body* b = SimBody(slot)) b->SetEnabled(on);
}

b2Body* PhysicsWorld::SimBody(int32_t slot) const {
  if (slot < 0 || slot >= static_cast<int32_t>(impl_->bodies.size()) || !impl_->bodies[slot].used)
    return nullptr;
  return impl_->bodies[slot].body;
}

void PhysicsWorld::BodyChanged(int32_t slot) {
  if (SimBody(slot)) impl_->ApplyMass(slot);
}

int32_t PhysicsWorld::AddCollider(Collider& c) {
  Impl& m = *impl_;
  m.RestartIfEmpty();
  ++m.usedColliders;
  const int32_t slot = TakeSlot(m.colliders, m.freeColliders);
  Impl::ColliderSlot& s = m.colliders[slot];
  uint32_t gen = s.gen;
  // A reused slot is reset completely except for its generation, which must live on to tell old
  // ids apart. The collider stays out of the simulation until ColliderSwitched turns it on.
  s = Impl::ColliderSlot{};
  s.gen = gen;
  s.used = true;
  s.owner = c.handle<Collider>();
  return slot;
}

void PhysicsWorld::RemoveCollider(int32_t slot) {
  Impl& m = *impl_;
  if (slot < 0 || slot >= static_cast<int32_t>(m.colliders.size()) || !m.colliders[slot].used) return;
  m.Detach(slot);
  Impl::ColliderSlot& s = m.colliders[slot];
  s.used = false;
  s.on = false;
  s.owner = nullptr;
  // From here on, ids still held in the queue or the pair maps no longer resolve.
  ++s.gen;
  m.freeColliders.push_back(slot);
  --m.usedColliders;
}

void PhysicsWorld::ColliderSwitched(int32_t slot, bool on) {
  Impl& m = *impl_;
  if (slot < 0 || slot >= static_cast<int32_t>(m.colliders.size()) || !m.colliders[slot].used) return;
  m.colliders[slot].on = on;
  // Switching off acts at once, so queries stop seeing the collider; switching on only queues it,
  // and the next sync builds the fixture.
  if (!on)
    m.Detach(slot);
  else
    m.TouchCollider(slot);
}

void PhysicsWorld::BodyTouched(int32_t slot) {
  impl_->TouchBody(slot);
}
void PhysicsWorld::ColliderTouched(int32_t slot) {
  impl_->TouchCollider(slot);
}

Body* PhysicsWorld::BodyOfCollider(int32_t slot) const {
  const Impl& m = *impl_;
  if (slot < 0 || slot >= static_cast<int32_t>(m.colliders.size()) || !m.colliders[slot].used) return nullptr;
  int32_t bs = m.colliders[slot].bodySlot;
  // Shows the attachment made at the last sync, so a collider not synced yet gives null.
  return bs >= 0 ? m.bodies[bs].owner.get() : nullptr;
}

}  // namespace platform
