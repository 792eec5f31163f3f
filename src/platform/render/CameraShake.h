#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace platform {

// Shakes of the drawing camera: smooth noise on its position and rotation. Each shake rises over its
// fade-in, then dies away over its fade-out; shakes running at once add up. Runs on game time, so a
// paused game holds the shake still.
class CameraShake final : public EngineService {
 public:
  // World units and degrees of displacement per unit of magnitude.
  static constexpr float kPositionPerMagnitude = 0.12f;
  static constexpr float kDegreesPerMagnitude = 0.5f;

  // The player's shake setting: every shake, running or to come, is scaled by it (0 stills the camera).
  float strength = 1;

  explicit CameraShake(Engine&) {}
  const char* Name() const override { return "CameraShake"; }
  void Animate(float dt) override;
  void SceneLoaded() override { shakes_.clear(); }
  void Dump(json& out) const override;

  // `roughness` is how fast the noise moves (about that many wobbles a second).
  void ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut);
  void StopAll() { shakes_.clear(); }
  int activeShakes() const { return static_cast<int>(shakes_.size()); }

  Vec2 offset() const { return offset_; }
  float rotation() const { return rotation_; }

  // Smooth noise in about -1..1 (exposed for tests).
  static float Noise(float t);

 private:
  struct Shake {
    float magnitude, roughness, fadeIn, fadeOut;
    float age = 0;
    float seed;
  };
  std::vector<Shake> shakes_;
  Vec2 offset_;
  float rotation_ = 0;
  float nextSeed_ = 0;
};

}  // namespace platform
