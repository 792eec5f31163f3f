/*
 * Keeps one shared holder of effect templates and sprites, reached through the static pointer i.
 * OnCreate sets the pointer and OnDestroy clears it, so callers test it before use; the head
 * getters do that themselves and return an empty sprite. Spawn clones a template into the holder's
 * scene.
 */
#include "game/core/GameAssets.h"

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

namespace game {

GameAssets* GameAssets::i = nullptr;

platform::SpriteRef GameAssets::GoodHead() { return i ? i->goodCharacterHead : platform::SpriteRef{}; }
platform::SpriteRef GameAssets::BadHead() { return i ? i->badCharacterHead : platform::SpriteRef{}; }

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

// A second instance is logged but still takes over the pointer.
void GameAssets::OnCreate() {
  if (i && i != this) platform::Log::Error("A second GameAssets was created in one scene");
  i = this;
}

void GameAssets::OnDestroy() {
  // Cleared only by the current holder: an older instance destroyed after a new one was created
  // must not wipe the new pointer.
  if (i == this) i = nullptr;
}

platform::SceneObject* GameAssets::Spawn(const platform::TemplateRef& effect, platform::Vec3 position) {
  if (!effect) return nullptr;
  return scene().CloneTemplate(effect.path, position, 0);
}

}  // namespace game
