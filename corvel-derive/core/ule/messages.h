// messages.h — the texts of ule/messages.def as constants of `corvel::ule::messages`.
#pragma once

#include <string_view>

namespace corvel::ule::messages {

#define CORVEL_MESSAGE(name, checked_by, text) inline constexpr std::string_view name = text;
#include "ule/messages.def"

}  // namespace corvel::ule::messages
