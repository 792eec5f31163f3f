/*
 * Chooses the camera a scene is drawn through and registers Camera's settings by name.
 */
#include "platform/render/Camera.h"

#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"

platform::Camera* platform::Camera::Main(Scene& scene) {
  Camera* main = nullptr;
  // The comparison is strict, so of priorities 1, 3 and 3 the first 3 found stays main.
  for (Camera* c : scene.FindComponents<Camera>())
    if (c->IsActiveAndEnabled() && (!main || c->priority > main->priority)) main = c;
  return main;
}

REGISTER_COMPONENT(platform::Camera, "Camera") {
  type.Field("priority", &platform::Camera::priority)
      .Field("orthographicSize", &platform::Camera::orthographicSize)
      .Field("backgroundColor", &platform::Camera::backgroundColor)
      .Channel("orthographicSize", &platform::Camera::orthographicSize);
}
