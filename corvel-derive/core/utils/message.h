// message.h — filling the `{}` holes of a message text.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace corvel::utils {

/// `text` with each `{}` replaced by the next of `args`, in order. A hole without an argument
/// is left empty; an argument without a hole is dropped.
std::string fill(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace corvel::utils
