#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/render/SpriteRef.h"
#include "platform/serialization/ComponentRegistry.h"

namespace game {

// One line of a conversation: who says it (the portrait), the text key, and what to run when the
// player moves on from it. Content fills `who` and `key`; only code sets `onContinue`.
struct Dialogue {
  platform::SpriteRef who;
  std::string key;
  std::function<void()> onContinue;

  static Dialogue D(platform::SpriteRef who, std::string key);
  static Dialogue D(platform::SpriteRef who, std::string key, std::function<void()> onContinue);
};

}  // namespace game

namespace platform {
template <>
struct RecordFields<game::Dialogue> {
  static void Describe(RecordBuilder<game::Dialogue>& b) {
    b.Field("who", &game::Dialogue::who).Field("key", &game::Dialogue::key);
  }
};
}  // namespace platform
