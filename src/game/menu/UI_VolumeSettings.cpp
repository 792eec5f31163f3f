/*
 * On the panel's first frame this looks up two sliders by object name and passes them to
 * volume::Bind, whose listeners call back into the two Changed methods on each later move.
 */
#include "game/menu/UI_VolumeSettings.h"

#include "game/menu/VolumeSliders.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Slider.h"

namespace game {

REGISTER_COMPONENT(UI_VolumeSettings, "UI_VolumeSettings") {}

namespace {
// A missing object or one without a Slider gives a warning and an empty handle; Bind skips a null
// slider, so the other one still works.
platform::Handle<platform::Slider> SliderNamed(platform::Scene& scene, const char* name) {
  platform::SceneObject* o = scene.Find(name);
  platform::Slider* s = o ? o->GetComponent<platform::Slider>() : nullptr;
  if (!s) platform::Log::Warning("No active slider named \"{}\" for the volume settings", name);
  return s ? s->handle<platform::Slider>() : platform::Handle<platform::Slider>();
}
}  // namespace

void UI_VolumeSettings::OnFirstFrame() {
  musicSlider = SliderNamed(scene(), "Music Slider");
  soundSlider = SliderNamed(scene(), "Sound Slider");
  volume::Bind(*this, musicSlider.get(), soundSlider.get());
}

void UI_VolumeSettings::MusicSliderChanged(float amount) {
  volume::SetMusic(engine(), amount, VolumeWrite::WithNextSave);
}
void UI_VolumeSettings::SoundSliderChanged(float amount) {
  volume::SetSound(engine(), amount, VolumeWrite::WithNextSave);
}

}  // namespace game
