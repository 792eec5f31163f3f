#pragma once

#include "platform/core/Math.h"

namespace platform {

class Collider;
class SceneObject;

// One side's view of a physical contact, passed to OnContactBegin/OnContactEnd. The pointers are
// valid for the call only; keep a handle if the other object is needed later.
struct Contact {
  Collider* collider = nullptr;        // the receiving side's own collider
  Collider* otherCollider = nullptr;   // never null inside a callback
  SceneObject* otherObject = nullptr;  // the other collider's object (not its body's)
  Vec2 point;                          // world point of the touch (as first touched, for an end)
  Vec2 normal;                         // unit vector from the other collider towards this one
};

// Layer masks: bit n stands for layer n. -5 is every layer but layer 2.
inline constexpr int kAllLayers = -1;
inline bool LayerInMask(int layer, int mask) {
  return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
}

}  // namespace platform
