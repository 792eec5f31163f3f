/*
 * Turns the contacts of thrown props into deaths, breakage and effects. A throwable prop's contact
 * handler first asks IsThrownHit, then compares throwingForce with its class's threshold, and
 * clears isThrowing last. Victims are reached through IKillable, found either on the touched
 * object or by a circle query around a point. The bomb's screen flash runs in a timer loop on
 * shared state, since the bomb is gone long before the flash has faded. HeavyObject is never
 * thrown: it waits for contact with an object that carries a Bomb.
 */
#include "game/creatures/Props.h"

#include <algorithm>
#include <vector>

#include "game/core/FuncTimer.h"
#include "game/core/LevelContext.h"
#include "game/creatures/CreatureDeath.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/PostProcessingLayer.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"

namespace game {

using platform::SceneObject;

// The strings are the names content binds to, so renaming a member must leave them alone.
// Throwable props describe the Carriable fields before their own.
REGISTER_COMPONENT(Bomb, "Bomb") {
  Carriable::DescribeFields(type);
  type.Field("range", &Bomb::range)
      .Field("shake", &Bomb::shake)
      .Operation("OnDeath", &Bomb::OnDeath)
      .Operation("OnDeathWithoutEffect", &Bomb::OnDeathWithoutEffect);
}
REGISTER_COMPONENT(Crate, "Crate") {
  Carriable::DescribeFields(type);
  type.Operation("OnDeath", &Crate::OnDeath);
}
REGISTER_COMPONENT(Furniture, "Furniture") {
  Carriable::DescribeFields(type);
  type.Operation("OnDeath", &Furniture::OnDeath);
}
REGISTER_COMPONENT(Rock, "Rock") {
  Carriable::DescribeFields(type);
}
REGISTER_COMPONENT(Spear, "Spear") {
  Carriable::DescribeFields(type);
  type.Field("spearHead", &Spear::spearHead);
}
REGISTER_COMPONENT(HeavyObject, "HeavyObject") {
  type.Operation("OnDeath", &HeavyObject::OnDeath);
}

namespace {

// Every killable with a collider within `radius` of `centre`, each once however many colliders it
// has there: one blast is one blow.
std::vector<IKillable*> KillablesWithin(platform::Component& who, platform::Vec2 centre, float radius,
                                        const SceneObject* except = nullptr) {
  // The list is complete before the caller kills the first victim, so what a death sets off cannot
  // disturb the query.
  std::vector<IKillable*> out;
  auto& world = who.engine().Get<platform::PhysicsWorld>();
  for (platform::Collider* c : world.OverlapCircle(centre, radius)) {
    SceneObject& o = c->object();
    if (&o == except) continue;
    IKillable* k = o.GetComponent<IKillable>();
    if (k && std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
  }
  return out;
}

// Crates, furniture and rocks: the thing touched dies unless it is the hero.
bool HitTouched(platform::Component& self, const platform::Contact& contact) {
  SceneObject* other = contact.otherObject;
  if (other->tag() == "Player") return false;
  IKillable* victim = other->GetComponent<IKillable>();
  // Something that cannot be killed, such as a plain wall, causes no shake either.
  if (!victim) return false;
  victim->OnDeath();
  death::HitShake(self);
  return true;
}

// Crates and furniture break alike.
template <class F>
void Break(platform::Component& prop, F removeFromList) {
  // A prop can be killed twice in one step, by its own contact and by another prop's hit; the
  // second call must not repeat the sound and the effect.
  if (prop.object().IsDestroyed()) return;
  death::PlayRandomSound(prop, "crate", 2);
  removeFromList();
  death::SpawnEffect(prop, &GameAssets::woodDestroyParticle, prop.object().position());
  prop.scene().Destroy(prop.object());
}

}  // namespace

void Bomb::OnFirstFrame() {
  Carriable::OnFirstFrame();
  if (auto* s = object().GetComponentInChildren<platform::Sprite>(true))
    spriteRenderer_ = s->handle<platform::Sprite>();
  // A level without this object or its volume leaves the handle empty, and Explode then skips the
  // flash.
  if (SceneObject* v = scene().Find("Bomb Post Processing"))
    if (auto* vol = v->GetComponent<platform::PostProcessingVolume>())
      flash_->volume = vol->handle<platform::PostProcessingVolume>();
}

void Bomb::OnContactBegin(const platform::Contact&) {
  if (!IsThrownHit()) return;
  // The comparison is strict: a throw of exactly kThreshold lands without exploding.
  if (throwingForce > kThreshold) Explode(true);
  isThrowing = false;
}

void Bomb::OnDeath() {
  Explode(false);
}

void Bomb::Explode(bool withSound) {
  if (exploded_) return;
  // Set before the victims die, so a death that leads back here finds the bomb already spent.
  exploded_ = true;
  for (IKillable* victim : KillablesWithin(*this, object().position().xy(), range, &object()))
    victim->OnDeath();
  death::Shake(*this, shake, shake, kShakeFade, kShakeFade);
  // Without the level's flash volume there is no flash to drive.
  if (flash_->volume) {
    flash_->isPostEffect = true;
    flash_->postEffectDown = false;
    // Once per frame: an interval of one frame's length would skip every other frame as soon as a
    // frame came out a hair shorter, and the flash would fade twice as slowly.
    std::shared_ptr<Flash> flash = flash_;
    // The loop captures the clock and the flash state but not `this`, because the component is
    // destroyed at the end of this call chain.
    platform::Time* clock = &time();
    // The state refers back to its timer weakly: the loop's callback owns the state, and a strong
    // reference would keep both alive in a circle.
    flash_->timer = FuncTimer::CreateLoop(
        scene(), [flash, clock] { PostUpdate(*flash, clock->deltaTime); }, 0);
  }
  if (withSound) death::PlaySound(*this, "bomb");
  OnDeathWithoutEffect();
}

// One step of the flash. From weight 0 at 60 frames a second, each step adds 15/60 = 0.25, so the
// peak comes on the fourth; the fade then takes 1/60 a step, about a second. The peak step runs
// both branches, so it already ends near 0.983.
void Bomb::PostUpdate(Flash& flash, float dt) {
  platform::PostProcessingVolume* v = flash.volume.get();
  if (!v) {  // the volume went with its scene: nothing left to drive
    FuncTimer::DestroyLoop(flash.timer.lock());
    return;
  }
  if (flash.isPostEffect) {
    v->weight += dt * kFlashRise;
    if (v->weight >= 1) {
      v->weight = 1;
      flash.isPostEffect = false;
      flash.postEffectDown = true;
    }
  }
  if (flash.postEffectDown) {
    v->weight -= dt * kFlashFall;
    if (v->weight <= 0) {
      v->weight = 0;
      flash.postEffectDown = false;
      FuncTimer::DestroyLoop(flash.timer.lock());
    }
  }
}

void Bomb::OnDeathWithoutEffect() {
  // The component is tested, not the object: the component is destroyed at once, the object only
  // after kRemoveDelay.
  if (IsDestroyed()) return;
  RemoveFromList();
  death::SpawnEffect(*this, &GameAssets::simpleSmokePFX, object().position());
  scene().Destroy(object(), kRemoveDelay);
  if (spriteRenderer_) scene().Destroy(*spriteRenderer_);
  scene().Destroy(*this);
}

void Crate::OnDeath() {
  Break(*this, [this] { RemoveFromList(); });
}

void Crate::OnContactBegin(const platform::Contact& contact) {
  if (!IsThrownHit()) return;
  if (throwingForce > kThreshold) {
    // The result is ignored: a hard throw breaks the crate against a wall or the hero too, though
    // neither is killed by it.
    HitTouched(*this, contact);
    OnDeath();
  }
  isThrowing = false;
}

void Furniture::OnDeath() {
  Break(*this, [this] { RemoveFromList(); });
}

void Furniture::OnContactBegin(const platform::Contact& contact) {
  if (!IsThrownHit()) return;
  if (throwingForce > kThreshold) {
    // The victim is struck first, then the furniture breaks, whatever it met.
    HitTouched(*this, contact);
    OnDeath();
  }
  isThrowing = false;
}

void Rock::OnContactBegin(const platform::Contact& contact) {
  if (!IsThrownHit()) return;
  if (throwingForce > kThreshold) HitTouched(*this, contact);
  // The rock survives its hit, so this is what ends the throw and keeps later contacts harmless.
  isThrowing = false;
}

void Spear::OnContactBegin(const platform::Contact&) {
  if (!IsThrownHit()) return;
  if (throwingForce > kThreshold) {
    // Without a spearHead set in content, the reach is measured from the spear's own position.
    const SceneObject& point = spearHead ? *spearHead : object();
    for (IKillable* victim : KillablesWithin(*this, point.position().xy(), kReach)) {
      victim->OnDeath();
      // The shake is asked for once per victim, so a spear that reaches nobody shakes nothing.
      death::HitShake(*this);
    }
  }
  isThrowing = false;
}

void HeavyObject::OnContactBegin(const platform::Contact& contact) {
  // A bomb that exploded in this very step still counts: its component goes only at the frame's end.
  bool byBomb = false;
  for (const auto& c : contact.otherObject->components())
    if (dynamic_cast<Bomb*>(c.get())) byBomb = true;
  if (!byBomb) return;
  // Must come before OnDeath, which does nothing while this is false.
  bigBomb_ = true;
  OnDeath();
}

void HeavyObject::OnDeath() {
  // A blast calls this through IKillable as well; without a bomb's touch beforehand, that call
  // ends here.
  if (!bigBomb_ || object().IsDestroyed()) return;
  death::SpawnEffect(*this, &GameAssets::woodDestroyParticle, object().position());
  scene().Destroy(object());
}

}  // namespace game
