/*
 * Shorthand for building a Dialogue line; the two-argument form leaves onContinue empty, so
 * nothing runs on moving on.
 */
#include "game/dialogue/Dialogue.h"

namespace game {

Dialogue Dialogue::D(platform::SpriteRef who, std::string key) {
  return Dialogue{std::move(who), std::move(key), {}};
}

Dialogue Dialogue::D(platform::SpriteRef who, std::string key, std::function<void()> onContinue) {
  return Dialogue{std::move(who), std::move(key), std::move(onContinue)};
}

}  // namespace game
