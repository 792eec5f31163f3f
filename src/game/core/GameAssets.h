#pragma once

#include "platform/render/SpriteRef.h"
#include "platform/scene/Component.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

// The scene's shared effect templates and sprites.
class GameAssets : public platform::Component {
 public:
  platform::TemplateRef appleParticle;
  platform::TemplateRef greenBloodParticle;
  platform::TemplateRef redBloodParticle;
  platform::TemplateRef redBloodMinimalParticle;
  platform::TemplateRef woodDestroyParticle;
  platform::TemplateRef heartsEverywhereParticle;
  platform::TemplateRef simpleSmokePFX;
  platform::TemplateRef projectilePFX;
  platform::TemplateRef slimeBossBloodPFX;
  platform::SpriteRef goodCharacterHead;
  platform::SpriteRef badCharacterHead;
  platform::SpriteRef moonSpr;

  // The heroes' heads that dialogue lines show, from the assets of `who`'s scene; empty (logged) when
  // it has none.
  static platform::SpriteRef GoodHead(const platform::Component& who);
  static platform::SpriteRef BadHead(const platform::Component& who);

  // Clones an effect template at a position with no rotation; null when the template is unset.
  platform::SceneObject* Spawn(const platform::TemplateRef& effect, platform::Vec3 position);

  void OnCreate() override;
};

}  // namespace game
