#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRef.h"
#include "platform/scene/Component.h"

namespace platform {

// A particle effect: a burst and/or a steady rate of unrotated particles (the cheap path of the
// software renderer) with a lifetime, a speed within a cone, gravity, and size and colour blended from
// start to end over their life. Particles live in world space, so a moving emitter leaves a trail.
// An effect template sets `destroyWhenDone`: cloned, it plays once and removes its object.
class ParticleEmitter : public Component, public WorldDrawable {
 public:
  SpriteRef sprite;  // none: plain squares
  bool playOnStart = true;
  bool looping = false;
  float duration = 1;         // seconds of emission per play
  float rate = 0;             // particles per second while emitting
  int burst = 10;             // particles at the start of a play
  Vec2 lifetime{0.4f, 0.8f};  // seconds, min and max
  Vec2 speed{1, 3};           // world units per second, min and max
  float direction = 90;       // degrees, 90 = up
  float spread = 360;         // full width of the cone, degrees
  Vec2 gravity{0, -4};
  float startSize = 0.25f, endSize = 0.05f;  // world units
  Color startColor, endColor{1, 1, 1, 0};
  int maxParticles = 200;
  bool destroyWhenDone = false;
  SortingLayer sortingLayer = SortingLayer::Effects;
  int sortingOrder = 0;

  struct Particle {
    Vec2 position, velocity;
    float age, lifetime;
  };

  void Play();
  void Stop();  // no new particles; the living ones finish
  void Clear();
  bool IsPlaying() const { return emitting_; }
  bool IsAlive() const { return emitting_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }

  void OnFirstFrame() override;
  void OnFrameTick() override;
  bool WorldDrawOrder(DrawOrder& out) const override;
  void DrawInWorld(Renderer& r, const View& view) override;

 private:
  void Emit(int count);
  std::vector<Particle> particles_;
  bool emitting_ = false;
  bool played_ = false;
  float elapsed_ = 0, rateCarry_ = 0;
};

}  // namespace platform
