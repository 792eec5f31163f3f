#include "app/Services.h"

#include "game/core/Lands.h"
#include "game/core/LevelContext.h"
#include "game/core/Progress.h"
#include "game/dialogue/Language.h"
#include "platform/ads/AdService.h"
#include "platform/ads/TestAdService.h"
#include "platform/animation/AnimationService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/files/Files.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/CameraShake.h"
#include "platform/render/Renderer.h"

#ifndef TWOFOLD_ADS_DEFAULT
#define TWOFOLD_ADS_DEFAULT "test"
#endif

namespace app {

void CreateServices(platform::Engine& engine, const std::string& ads) {
  // Files and the store first: later services and the first scene read them as they start.
  engine.AddService<platform::Files>(engine);
  engine.AddService<platform::Preferences>(engine);  // end of frame: reports a failed background write
  engine.AddService<platform::Input>(engine);        // start of frame: devices and scripts
  // After input, so that a click on a test advertisement is answered in the same frame.
  if ((ads.empty() ? std::string(TWOFOLD_ADS_DEFAULT) : ads) == "off")
    engine.AddService<platform::NullAdService>(engine);
  else
    engine.AddService<platform::TestAdService>(engine);
  engine.AddService<platform::PhysicsWorld>(engine);  // physics steps, then its queued callbacks
  // Animation: controllers, then streamed music, then the shake the drawing camera uses.
  engine.AddService<platform::AnimationService>(engine);
  engine.AddService<platform::AudioSystem>(engine);
  engine.AddService<platform::CameraShake>(engine);
  engine.AddService<platform::Renderer>(engine);  // drawing, last
  engine.AddService<game::LocalisationCache>(engine);
  // The game's state, over the store: no frame hooks.
  engine.AddService<game::Lands>(engine);
  engine.AddService<game::Progress>(engine);
  // The loaded land's pieces; it refuses a level scene that lacks one.
  engine.AddService<game::LevelContext>(engine);
}

}  // namespace app
