#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/serialization/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {
namespace {
uint32_t gNextSeed = 0x9E3779B9u;
}

void ParticleEmitter::Play() {
  emitting_ = true;
  played_ = true;
  elapsed_ = 0;
  rateCarry_ = 0;
  Emit(burst);
}

void ParticleEmitter::Stop() { emitting_ = false; }
void ParticleEmitter::Clear() { particles_.clear(); }

float ParticleEmitter::Uniform() {
  if (rng_ == 0) {
    rng_ = gNextSeed;
    gNextSeed = gNextSeed * 1664525u + 1013904223u;
    if (rng_ == 0) rng_ = 1;
  }
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ & 0xFFFFFF) / 16777216.0f;
}

void ParticleEmitter::Emit(int count) {
  Vec2 origin = object().position().xy();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    float angle = (direction + (Uniform() - 0.5f) * spread) * kDegToRad;
    float s = Lerp(speed.x, speed.y, Uniform());
    particles_.push_back({origin, Vec2{std::cos(angle), std::sin(angle)} * s, 0, Lerp(lifetime.x, lifetime.y, Uniform())});
  }
}

void ParticleEmitter::OnFirstFrame() {
  if (playOnStart) Play();
}

void ParticleEmitter::OnFrameTick() {
  const float dt = time().deltaTime;
  for (Particle& p : particles_) {
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (emitting_) {
    elapsed_ += dt;
    rateCarry_ += rate * dt;
    int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    Emit(n);
    if (elapsed_ >= duration) {
      if (looping) {
        elapsed_ = 0;
        Emit(burst);
      } else {
        emitting_ = false;
      }
    }
  }
  if (destroyWhenDone && played_ && !IsAlive()) scene().Destroy(object());
}

}  // namespace platform

using platform::ParticleEmitter;

REGISTER_COMPONENT(ParticleEmitter, "ParticleEmitter") {
  type.Field("sprite", &ParticleEmitter::sprite)
      .Field("playOnStart", &ParticleEmitter::playOnStart)
      .Field("looping", &ParticleEmitter::looping)
      .Field("duration", &ParticleEmitter::duration)
      .Field("rate", &ParticleEmitter::rate)
      .Field("burst", &ParticleEmitter::burst)
      .Field("lifetime", &ParticleEmitter::lifetime)
      .Field("speed", &ParticleEmitter::speed)
      .Field("direction", &ParticleEmitter::direction)
      .Field("spread", &ParticleEmitter::spread)
      .Field("gravity", &ParticleEmitter::gravity)
      .Field("startSize", &ParticleEmitter::startSize)
      .Field("endSize", &ParticleEmitter::endSize)
      .Field("startColor", &ParticleEmitter::startColor)
      .Field("endColor", &ParticleEmitter::endColor)
      .Field("maxParticles", &ParticleEmitter::maxParticles)
      .Field("destroyWhenDone", &ParticleEmitter::destroyWhenDone)
      .Field("sortingLayer", &ParticleEmitter::sortingLayer)
      .Field("sortingOrder", &ParticleEmitter::sortingOrder)
      .Operation("Play", &ParticleEmitter::Play)
      .Operation("Stop", &ParticleEmitter::Stop)
      .Operation("Clear", &ParticleEmitter::Clear);
}
