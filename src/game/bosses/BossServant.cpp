/*
 * Turns blows into damage on the servant's own Health and its final death into damage on the boss.
 * OnDeath runs for each blow, despite its name; OnReallyDead runs when Health raises OnDead, to
 * which OnFirstFrame subscribes.
 */
#include "game/bosses/BossServant.h"

#include <string>

#include "game/audio/AudioManager.h"
#include "game/core/GameAssets.h"
#include "game/core/LevelContext.h"
#include "game/player/Health.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

REGISTER_COMPONENT(BossServant, "BossServant") {
  type.Operation("OnDeath", &BossServant::OnDeath);
}

// A blow may land before the first frame (a servant cloned and hit in one frame).
Health* BossServant::OwnHealth() {
  if (!health_)
    if (auto* h = object().GetComponent<Health>()) health_ = h->handle<Health>();
  return health_.get();
}

void BossServant::OnFirstFrame() {
  Health* own = OwnHealth();
  // Without a tagged boss, or one with no Health, the handle stays empty and the servant's death
  // costs nobody anything.
  if (auto* boss = scene().FindWithTag("Boss"))
    if (auto* h = boss->GetComponent<Health>()) bossHealth_ = h->handle<Health>();
  if (own)
    own->OnDead.Subscribe(this, &BossServant::OnReallyDead);
  else
    platform::Log::Error("BossServant \"{}\" has no Health", object().Path());
}

void BossServant::OnDeath() {
  if (AudioManager* audio = Level(*this).audio())
    audio->PlaySFX("death" + std::to_string(random().RangeInclusive(1, 3)));
  if (GameAssets* assets = Level(*this).assets())
    assets->Spawn(assets->redBloodMinimalParticle, object().position());
  // Comes last because this damage may raise OnDead, which destroys the object.
  if (Health* own = OwnHealth()) own->TakeDamage(kDamagePerBlow);
}

void BossServant::OnReallyDead() {
  if (GameAssets* assets = Level(*this).assets())
    assets->Spawn(assets->redBloodParticle, object().position());
  if (health_) health_->OnDead.Unsubscribe(this, &BossServant::OnReallyDead);
  if (bossHealth_) bossHealth_->TakeDamage(kBossDamage);
  scene().Destroy(object());
}

}  // namespace game
