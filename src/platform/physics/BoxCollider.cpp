#include "platform/physics/BoxCollider.h"

#include "platform/serialization/ComponentRegistry.h"

namespace platform {

REGISTER_COMPONENT(BoxCollider, "BoxCollider") {
  type.Field("size", &BoxCollider::size)
      .Field("offset", &BoxCollider::offset)
      .Field("isTrigger", &BoxCollider::isTrigger)
      .Field("friction", &BoxCollider::friction)
      .Field("bounciness", &BoxCollider::bounciness);
}

}  // namespace platform
