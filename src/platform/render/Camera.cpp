/*
 * Finds the camera that draws by scanning the scene's enabled cameras on every call, and registers
 * the component's fields under their names.
 */
#include "platform/render/Camera.h"

#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

platform::Camera* platform::Camera::Main(Scene& scene) {
  Camera* main = nullptr;
  for (const auto& [c, comp] : scene.Enabled<Camera>()) {
    if (!c->IsActiveAndEnabled() || c->IsDestroyed()) continue;
    // Equal priorities go to the camera earlier in tree order, so the order of the scan does not
    // decide.
    if (!main || c->priority > main->priority ||
        (c->priority == main->priority && scene.TreeOrderLess(c->object(), main->object())))
      main = c;
  }
  return main;
}

REGISTER_COMPONENT(platform::Camera, "Camera") {
  type.Field("priority", &platform::Camera::priority)
      .Field("orthographicSize", &platform::Camera::orthographicSize)
      .Field("backgroundColor", &platform::Camera::backgroundColor)
      .Channel("orthographicSize", &platform::Camera::orthographicSize);
}
