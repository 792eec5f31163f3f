#include "platform/physics/CircleCollider.h"

#include "platform/serialization/ComponentRegistry.h"

namespace platform {

REGISTER_COMPONENT(CircleCollider, "CircleCollider") {
  type.Field("radius", &CircleCollider::radius)
      .Field("offset", &CircleCollider::offset)
      .Field("isTrigger", &CircleCollider::isTrigger)
      .Field("friction", &CircleCollider::friction)
      .Field("bounciness", &CircleCollider::bounciness);
}

}  // namespace platform
