// messages.h — the texts of varule/messages.def as constants of `corvel::varule::messages`.
#pragma once

#include <string_view>

namespace corvel::varule::messages {

#define CORVEL_MESSAGE(name, checked_by, text) inline constexpr std::string_view name = text;
#include "varule/messages.def"

}  // namespace corvel::varule::messages
