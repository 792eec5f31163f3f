/*
 * Thin helpers that reach the level's audio, meter and assets through the calling component; a
 * missing audio manager or meter makes the call do nothing, so a death can go on in a scene
 * without them.
 */
#include "game/creatures/CreatureDeath.h"

#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/LevelContext.h"
#include "platform/core/Engine.h"
#include "platform/render/CameraShake.h"

namespace game::death {

void PlayRandomSound(platform::Component& who, const std::string& stem, int count) {
  // Both ends are included: stem "death" with count 3 gives "death1", "death2" or "death3", so
  // sounds must be numbered from 1 without gaps.
  const int n = who.random().RangeInclusive(1, count);
  PlaySound(who, stem + std::to_string(n));
}

void PlaySound(platform::Component& who, const std::string& name) {
  if (AudioManager* audio = Level(who).audio()) audio->PlaySFX(name);
}

void IncreaseGood(platform::Component& who, float amount) {
  if (GameManager* meter = Level(who).meter()) meter->IncreaseGood(amount);
}

void IncreaseBad(platform::Component& who, float amount) {
  if (GameManager* meter = Level(who).meter()) meter->IncreaseBad(amount);
}

// `effect` is a pointer to a GameAssets member, so callers name the template, as in
// &GameAssets::greenBloodParticle, without fetching the assets.
platform::SceneObject* SpawnEffect(platform::Component& who, platform::TemplateRef GameAssets::*effect,
                                   platform::Vec3 position) {
  GameAssets* assets = Level(who).assets();
  return assets ? assets->Spawn(assets->*effect, position) : nullptr;
}

void Shake(platform::Component& who, float magnitude, float roughness, float fadeIn, float fadeOut) {
  who.engine().Get<platform::CameraShake>().ShakeOnce(magnitude, roughness, fadeIn, fadeOut);
}

void HitShake(platform::Component& who) {
  Shake(who, 4, 4, 0.1f, 0.1f);
}

}  // namespace game::death
