#pragma once

#include <string>

#include "game/core/GameAssets.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace game {

// Steps shared by the deaths of creatures and props.
namespace death {

// The stem followed by a random whole number from 1 to `count` ("death2", "crate1").
void PlayRandomSound(platform::Component& who, const std::string& stem, int count);
void PlaySound(platform::Component& who, const std::string& name);
void IncreaseGood(platform::Component& who, float amount);
void IncreaseBad(platform::Component& who, float amount);
// Clones one of the level's effect templates at `position`, unrotated; null when the template is
// unset or cannot be cloned (or, logged, when the scene has no assets).
platform::SceneObject* SpawnEffect(platform::Component& who, platform::TemplateRef GameAssets::*effect,
                                   platform::Vec3 position);
void Shake(platform::Component& who, float magnitude, float roughness, float fadeIn, float fadeOut);
// The shake of a thrown thing's or a creature's hit: magnitude 4, roughness 4, 0.1 s in and out.
void HitShake(platform::Component& who);

}  // namespace death
}  // namespace game
