#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class CircleCollider final : public Collider {
 public:
  float radius = 0.5f;  // in the object's local units (the larger scale axis applies)
  Shape shape() const override { return Shape::Circle; }
};

}  // namespace platform
