#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/serialization/ComponentRegistry.h"

namespace platform {

bool ParticleEmitter::WorldDrawOrder(DrawOrder& out) const {
  if (particles_.empty()) return false;
  out = {static_cast<int>(sortingLayer), sortingOrder, object().position().z};
  return true;
}

void ParticleEmitter::DrawInWorld(Renderer& r, const View& view) {
  const SpriteFrame* f = sprite ? r.Frame(sprite) : nullptr;
  for (const Particle& p : particles_) {
    const float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1;
    const float size = Lerp(startSize, endSize, t) * view.scale;
    const Color col{Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t),
                    Lerp(startColor.b, endColor.b, t), Lerp(startColor.a, endColor.a, t)};
    if (size <= 0.5f || col.a <= 0) continue;
    const Vec2 c = view.WorldToScreen(p.position);
    if (c.x + size < 0 || c.x - size > view.width || c.y + size < 0 || c.y - size > view.height) continue;
    const ScreenRect rect{c.x - size * 0.5f, c.y - size * 0.5f, size, size};
    if (f)
      r.DrawFrame(*f, rect, col);
    else
      r.FillRect(rect, col);
    r.CountParticle();
  }
}

// Living particles of an earlier play stay and count towards maxParticles, so a quick replay may
// emit less than its burst.
void ParticleEmitter::Play() {
  emitting_ = true;
  played_ = true;
  elapsed_ = 0;
  rateCarry_ = 0;
  Emit(burst);
}

void ParticleEmitter::Stop() {
  emitting_ = false;
}
void ParticleEmitter::Clear() {
  particles_.clear();
}

void ParticleEmitter::Emit(int count) {
  Vec2 origin = object().position().xy();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    float angle = (direction + (random().Value() - 0.5f) * spread) * kDegToRad;
    float s = Lerp(speed.x, speed.y, random().Value());
    particles_.push_back({origin, Vec2{std::cos(angle), std::sin(angle)} * s, 0,
                          Lerp(lifetime.x, lifetime.y, random().Value())});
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
  // Expired particles go before new ones are emitted, which frees their places under maxParticles
  // and leaves a newborn at age 0 until the next tick.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (emitting_) {
    elapsed_ += dt;
    // The fraction is carried over: at a rate of 30 and 60 frames a second each frame adds 0.5, so
    // every second frame emits one.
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
  // Without played_, an emitter that waits for a Play call would be destroyed in its first tick.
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
      .State("particles",
             [](const ParticleEmitter& e) {
               platform::json out = platform::json::array();
               for (const auto& p : e.particles())
                 out.push_back({p.position.x, p.position.y, p.velocity.x, p.velocity.y, p.age, p.lifetime});
               return out;
             })
      .Operation("Play", &ParticleEmitter::Play)
      .Operation("Stop", &ParticleEmitter::Stop)
      .Operation("Clear", &ParticleEmitter::Clear);
}
