/*
 * Registers BoxCollider for serialization with its own size field and those inherited from
 * Collider.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/ColliderFields.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {

REGISTER_COMPONENT(BoxCollider, "BoxCollider") {
  type.Field("size", &BoxCollider::size).Inherit<Collider>();
}

}  // namespace platform
