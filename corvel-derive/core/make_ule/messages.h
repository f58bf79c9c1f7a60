// messages.h — the texts of make_ule/messages.def as constants of `corvel::make_ule::messages`.
#pragma once

#include <string_view>

namespace corvel::make_ule::messages {

#define CORVEL_MESSAGE(name, checked_by, text) inline constexpr std::string_view name = text;
#include "make_ule/messages.def"

}  // namespace corvel::make_ule::messages
