/*
 * Counts tagged creatures that enter the trigger, strikes whatever can be killed, and ends the
 * quest at maxCarry. QuestCompleted then starts a timed loop that slows the blades, closes the
 * circle and fires the content's event.
 */
#include "game/world/Crusher.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/core/FuncTimer.h"
#include "game/player/IKillable.h"
#include "platform/animation/AnimationController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/CircleCollider.h"
#include "platform/scene/Scene.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/TextLabel.h"

namespace game {

using platform::Handle;
using platform::SceneObject;

REGISTER_COMPONENT(Crusher, "Crusher") {
  type.Field("questCounter", &Crusher::questCounter)
      .Field("questTargetTag", &Crusher::questTargetTag)
      .Field("onQuestFinished", &Crusher::onQuestFinished)
      .Field("killedCount", &Crusher::killedCount)
      .Field("isQuestCompleted", &Crusher::isQuestCompleted)
      .Operation("QuestCompleted", &Crusher::QuestCompleted);
}

void Crusher::ShowCount(int n) {
  if (questCounter) questCounter->SetText(fmt::format("{}/{}", n, maxCarry));
}

void Crusher::OnTriggerEnter(platform::Collider& other) {
  SceneObject& victim = other.object();
  // Counting comes before the blow, so the tag, handle and name are read while the victim is still
  // untouched. The creature that completes the quest is struck too, although its entry has just
  // closed the area.
  if (!isQuestCompleted && !questTargetTag.empty() && victim.tag() == questTargetTag &&
      std::find(counted_.begin(), counted_.end(), victim.handle()) == counted_.end()) {
    counted_.push_back(victim.handle());
    ++killedCount;
    ShowCount(killedCount);
    platform::Log::Message("{} başarıyla öldürüldü.", victim.name());
    if (killedCount >= maxCarry) QuestCompleted();
  }
  if (IKillable* k = KillableOn(victim)) k->OnDeath();
}

void Crusher::QuestCompleted() {
  isQuestCompleted = true;
  // Shows the full count, 2/2, even when the quest is completed from outside with fewer kills;
  // killedCount itself is not changed.
  ShowCount(maxCarry);
  Handle<SceneObject> self = object().handle();
  FuncTimer::CreateTimedLoop(
      scene(),
      [self] {
        if (!self) return;
        SceneObject* blades = self->FindChild("Blades");
        auto* animator = blades ? blades->GetComponent<platform::AnimationController>() : nullptr;
        if (!animator || animator->GetPlaybackSpeed() <= 0) return;
        const float dt = self->scene()->engine().time().deltaTime;
        // At 60 frames per second each step takes off 3 / 60 = 0.05, so blades at speed 3 need
        // sixty steps, one second.
        float speed = animator->GetPlaybackSpeed() - kBladeSlowdown * dt;
        if (speed < kStoppedSpeed) speed = 0;  // sixty float steps from 3 leave a crumb above zero
        animator->SetPlaybackSpeed(speed);
      },
      time().deltaTime, kBladeStopTime);
  if (auto* area = object().GetComponent<platform::CircleCollider>()) area->SetEnabled(false);
  onQuestFinished.Invoke();
}

}  // namespace game
