#pragma once

namespace platform {
class SceneObject;
}

namespace game {

// Everything that a lethal blow can hit; each implementer decides what the blow does.
class IKillable {
 public:
  virtual ~IKillable() = default;
  virtual void OnDeath() = 0;
};

// The first live component of `o` that a blow can kill, or null.
IKillable* KillableOn(const platform::SceneObject& o);

}  // namespace game
