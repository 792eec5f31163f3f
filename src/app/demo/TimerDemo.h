#pragma once

#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {
class FuncTimer;
}

namespace demo {

// Drives the timer sample scene: a loop clones sparks, a one-shot removes the first, a timed loop
// pulses for a second, and a last one-shot moves on to the next scene.
class TimerDemo : public platform::Component {
 public:
  platform::TemplateRef sparkTemplate;
  float interval = 0.5f;
  float changeAfter = 2.5f;
  std::string nextScene;
  int sparksMade = 0;
  int pulses = 0;
  int sparksRemoved = 0;

  void OnFirstFrame() override;

 private:
  std::shared_ptr<game::FuncTimer> loop_;
  platform::Handle<platform::SceneObject> firstSpark_;
};

// Turns its object at a steady rate: the visible sign that a clone is alive and ticking.
class Spinner : public platform::Component {
 public:
  float degreesPerSecond = 90;
  void OnFrameTick() override;
};

// Counts frames across scene loads.
class KeptCounter : public platform::Component {
 public:
  int frames = 0;
  void OnCreate() override;
  void OnFrameTick() override { ++frames; }
};

// Says where the game arrived.
class SceneGreeter : public platform::Component {
 public:
  std::string greeting = "Arrived";
  void OnFirstFrame() override;
};

}  // namespace demo
