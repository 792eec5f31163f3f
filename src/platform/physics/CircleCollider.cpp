/*
 * Registers the circle shape's radius with the content loader, alongside the shared collider
 * fields.
 */
#include "platform/physics/CircleCollider.h"

#include "platform/physics/ColliderFields.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {

REGISTER_COMPONENT(CircleCollider, "CircleCollider") {
  type.Field("radius", &CircleCollider::radius).Inherit<Collider>();
}

}  // namespace platform
