/*
 * Gives the level's components one place to find shared effects and sprites: the instance joins
 * the level context when created, and others reach it through Level(...).assets().
 */
#include "game/core/GameAssets.h"

#include "game/core/LevelContext.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace game {

// Static, so a caller needs just a component of its own scene, not the assets object. SlimeBoss
// uses it to fetch the head before it is destroyed.
platform::SpriteRef GameAssets::GoodHead(const platform::Component& who) {
  const GameAssets* assets = Level(who).assets();
  return assets ? assets->goodCharacterHead : platform::SpriteRef{};
}
platform::SpriteRef GameAssets::BadHead(const platform::Component& who) {
  const GameAssets* assets = Level(who).assets();
  return assets ? assets->badCharacterHead : platform::SpriteRef{};
}

REGISTER_COMPONENT(GameAssets, "GameAssets") {
  type.Field("appleParticle", &GameAssets::appleParticle)
      .Field("greenBloodParticle", &GameAssets::greenBloodParticle)
      .Field("redBloodParticle", &GameAssets::redBloodParticle)
      .Field("redBloodMinimalParticle", &GameAssets::redBloodMinimalParticle)
      .Field("woodDestroyParticle", &GameAssets::woodDestroyParticle)
      .Field("heartsEverywhereParticle", &GameAssets::heartsEverywhereParticle)
      .Field("simpleSmokePFX", &GameAssets::simpleSmokePFX)
      .Field("projectilePFX", &GameAssets::projectilePFX)
      .Field("slimeBossBloodPFX", &GameAssets::slimeBossBloodPFX)
      .Field("goodCharacterHead", &GameAssets::goodCharacterHead)
      .Field("badCharacterHead", &GameAssets::badCharacterHead)
      .Field("moonSpr", &GameAssets::moonSpr);
}

void GameAssets::OnCreate() {
  Level(*this).Join(handle<GameAssets>());
}

platform::SceneObject* GameAssets::Spawn(const platform::TemplateRef& effect, platform::Vec3 position) {
  // Lets callers such as SlimeBoss::OnBossDead pass a template without checking that it is set;
  // they must still check the assets pointer itself.
  if (!effect) return nullptr;
  return scene().CloneTemplate(effect.path, position, 0);
}

}  // namespace game
