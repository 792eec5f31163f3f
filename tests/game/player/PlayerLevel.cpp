/*
 * Registers TestProp under its name, described by the fields of Carriable.
 */
#include "game/player/PlayerLevel.h"

REGISTER_COMPONENT(playertest::TestProp, "TestProp") {
  game::Carriable::DescribeFields(type);
}
