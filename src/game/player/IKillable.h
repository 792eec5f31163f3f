#pragma once

namespace game {

// Everything that a lethal blow can hit; each implementer decides what the blow does.
class IKillable {
 public:
  virtual ~IKillable() = default;
  virtual void OnDeath() = 0;
};

}  // namespace game
