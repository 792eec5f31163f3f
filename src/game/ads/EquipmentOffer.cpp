/*
 * Withdraws the offer at the start if its key is already stored as 1 or no advertisements are
 * offered; otherwise the player's entering and leaving the trigger opens and closes the prompt.
 */
#include "game/ads/EquipmentOffer.h"

#include "game/ads/AdSettings.h"
#include "game/ads/RewardedAd.h"
#include "game/core/Progress.h"
#include "platform/ads/AdService.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Preferences.h"
#include "platform/serialization/ComponentRegistry.h"
#include "platform/ui/Button.h"

namespace game {

REGISTER_COMPONENT(EquipmentOffer, "EquipmentOffer") {
  type.Field("key", &EquipmentOffer::key).Field("prompt", &EquipmentOffer::prompt);
}

void EquipmentOffer::OnFirstFrame() {
  if (prompt) prompt->SetActive(false);
  platform::Preferences* prefs = &engine().Get<platform::Preferences>();
  platform::AdService* ads = Ads(*this);
  // An empty key is not looked up, so such an offer depends on the service alone.
  if ((prefs && !key.empty() && prefs->GetInt(key, 0) == 1) || !ads || !ads->offersAds())
    object().SetActive(false);
}

void EquipmentOffer::OnLateTick() {
  if (!prompt || !prompt->activeSelf()) return;
  platform::AdService* ads = Ads(*this);
  // Checked each frame while the prompt is open, since readiness can change; the button is also
  // disabled while an advertisement is showing.
  const bool ready = ads && ads->IsReady(RewardedAd::kPlacement) && !ads->showing();
  if (auto* b = prompt->GetComponentInChildren<platform::Button>()) b->SetInteractable(ready);
}

void EquipmentOffer::OnTriggerEnter(platform::Collider& other) {
  if (other.object().tag() == "Player" && prompt) prompt->SetActive(true);
}

void EquipmentOffer::OnTriggerLeave(platform::Collider& other) {
  if (other.object().tag() == "Player" && prompt) prompt->SetActive(false);
}

}  // namespace game
