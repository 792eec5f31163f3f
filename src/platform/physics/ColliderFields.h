/*
 * Describes the fields shared by the collider shapes once, as a template over the concrete type,
 * so that each shape's registration can inherit them.
 */
#pragma once

#include "platform/physics/Collider.h"
#include "platform/serialization/ComponentType.h"

namespace platform {

// What every collider shape reads from content.
template <>
struct BaseFields<Collider> {
  template <class C>
  static void Describe(ComponentTypeBuilder<C>& type) {
    type.Field("offset", &Collider::offset)
        .Field("isTrigger", &Collider::isTrigger)
        .Field("friction", &Collider::friction)
        .Field("bounciness", &Collider::bounciness);
  }
};

}  // namespace platform
