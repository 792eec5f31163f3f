#pragma once

#include "game/player/Carriable.h"

namespace game {

// A carriable with the base rules only: it is picked up, thrown, lands and can be picked up again,
// hurting nothing. For harmless things (and props whose own rules are not placed in a level yet).
class PlainCarriable final : public Carriable {};

}  // namespace game
