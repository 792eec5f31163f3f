/*
 * Registers the plain carriable, which adds no fields to Carriable's own.
 */
#include "game/player/PlainCarriable.h"

REGISTER_COMPONENT(game::PlainCarriable, "PlainCarriable") { game::Carriable::DescribeFields(type); }
