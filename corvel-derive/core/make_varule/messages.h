// messages.h — the texts of make_varule/messages.def as constants of
// `corvel::make_varule::messages`.
#pragma once

#include <string_view>

namespace corvel::make_varule::messages {

#define CORVEL_MESSAGE(name, checked_by, text) inline constexpr std::string_view name = text;
#include "make_varule/messages.def"

}  // namespace corvel::make_varule::messages
