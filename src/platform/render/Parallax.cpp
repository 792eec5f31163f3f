#include "platform/render/Parallax.h"

#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {

REGISTER_COMPONENT(Parallax, "Parallax") {
  type.Field("factor", &Parallax::factor).Field("tileWidth", &Parallax::tileWidth);
}

void Parallax::OnLateTick() {
  const SceneObject* camera = object().parent();
  if (!camera || tileWidth <= 0) return;
  const float travelled = camera->position().x * Clamp01(factor);
  Vec3 p = object().localPosition();
  // With factor 0.5 and tiles 16 wide, a camera at 50 has travelled 25; fmod wraps that to 9, so
  // the strip sits at -9.
  object().SetLocalPosition(Vec3(-std::fmod(travelled, tileWidth), p.y, p.z));
}

}  // namespace platform
