#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
 public:
  Vec2 size{1, 1};  // full width and height in the object's local units
  Shape shape() const override { return Shape::Box; }
};

}  // namespace platform
