#pragma once

#include "platform/scene/Component.h"

namespace game {

// The sword's hit area (a trigger on the hero, live for a moment per swing): every killable thing it
// touches receives a lethal blow, friend or foe. Other trigger areas and the hero itself are not hit.
class CharacterSword : public platform::Component {
 public:
  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
