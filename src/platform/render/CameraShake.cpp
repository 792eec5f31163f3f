/*
 * Keeps a list of running shakes and turns them into one camera offset and rotation. ShakeOnce
 * adds to the list; Animate ages the entries, drops the finished ones and rebuilds both sums from
 * zero. The sums hold until the next Animate, even after the list is cleared.
 */
#include "platform/render/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

float CameraShake::Noise(float t) {
  // Gradient noise: a hashed slope at each integer, blended with a smooth step.
  auto grad = [](int32_t i) {
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return (static_cast<float>(h & 0xFFFF) / 32767.5f) - 1.0f;
  };
  float f = std::floor(t);
  int32_t i = static_cast<int32_t>(f);
  float x = t - f;
  float a = grad(i) * x, b = grad(i + 1) * (x - 1);
  float s = x * x * (3 - 2 * x);
  // Midway between slopes 1 and -1, a and b are both 0.5, so doubling brings the peak to 1.
  return 2.0f * (a + (b - a) * s);
}

void CameraShake::ShakeOnce(float magnitude, float roughness, float fadeIn, float fadeOut) {
  // Written as a negation so that NaN is turned away too.
  if (!(magnitude > 0)) return;
  Shake s{magnitude, std::max(roughness, 0.01f), std::max(fadeIn, 0.0f), std::max(fadeOut, 0.0f), 0, 0};
  s.seed = nextSeed_;
  nextSeed_ += 97.31f;  // each shake reads a different stretch of the noise
  shakes_.push_back(s);
}

void CameraShake::Animate(float dt) {
  offset_ = {};
  rotation_ = 0;
  for (size_t i = 0; i < shakes_.size();) {
    Shake& s = shakes_[i];
    s.age += dt;
    float env;
    // With fadeIn 0.1 and fadeOut 0.4, age 0.3 gives 1 - 0.2 / 0.4 = 0.5.
    if (s.age < s.fadeIn)
      env = s.age / s.fadeIn;
    else if (s.fadeOut > 0 && s.age < s.fadeIn + s.fadeOut)
      env = 1 - (s.age - s.fadeIn) / s.fadeOut;
    else {
      // The next shake moves into slot i, so i stays put.
      shakes_.erase(shakes_.begin() + static_cast<long>(i));
      continue;
    }
    float t = s.age * s.roughness + s.seed;
    float m = s.magnitude * env * std::max(strength, 0.0f);
    offset_ += Vec2{Noise(t), Noise(t + 31.7f)} * (m * kPositionPerMagnitude);
    rotation_ += Noise(t + 63.1f) * m * kDegreesPerMagnitude;
    ++i;
  }
}

void CameraShake::Dump(json& out) const {
  out["cameraShake"] = {
      {"active", shakes_.size()}, {"offset", {offset_.x, offset_.y}}, {"rotation", rotation_}};
}

}  // namespace platform
