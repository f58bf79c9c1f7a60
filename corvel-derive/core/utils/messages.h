// messages.h — the texts of utils/messages.def as constants of `corvel::utils::messages`.
#pragma once

#include <string_view>

namespace corvel::utils::messages {

#define CORVEL_MESSAGE(name, checked_by, text) inline constexpr std::string_view name = text;
#include "utils/messages.def"

}  // namespace corvel::utils::messages
