/*
 * Lets a dying creature or prop reach the level's sounds, score, effects and camera shake without
 * testing for each manager itself. Sounds and score changes are skipped silently when their
 * manager is absent, while SpawnEffect returns null, which callers must be ready for.
 */
#include "game/creatures/CreatureDeath.h"

#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/render/CameraShake.h"

namespace game::death {

void PlayRandomSound(platform::Component& who, const std::string& stem, int count) {
  // Both ends are included: "death" with a count of 3 gives death1, death2 or death3, so a sound
  // must exist under each of those names.
  const int n = who.random().RangeInclusive(1, count);
  PlaySound(stem + std::to_string(n));
}

void PlaySound(const std::string& name) {
  if (AudioManager::main) AudioManager::main->PlaySFX(name);
}

void IncreaseGood(float amount) {
  if (GameManager::main) GameManager::main->IncreaseGood(amount);
}

void IncreaseBad(float amount) {
  if (GameManager::main) GameManager::main->IncreaseBad(amount);
}

// The member pointer lets a caller name a template before knowing whether the assets object
// exists; it is applied only after the null test.
platform::SceneObject* SpawnEffect(platform::TemplateRef GameAssets::*effect, platform::Vec3 position) {
  if (!GameAssets::i) return nullptr;
  return GameAssets::i->Spawn(GameAssets::i->*effect, position);
}

void Shake(platform::Component& who, float magnitude, float roughness, float fadeIn, float fadeOut) {
  who.engine().Get<platform::CameraShake>().ShakeOnce(magnitude, roughness, fadeIn, fadeOut);
}

void HitShake(platform::Component& who) { Shake(who, 4, 4, 0.1f, 0.1f); }

}  // namespace game::death
