// message.h — filling the `{}` holes of a message text, their count checked as it compiles.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace corvel::utils {

/// The number of `{}` holes in `text`.
constexpr std::size_t count_holes(std::string_view text) {
  std::size_t holes = 0;
  for (std::size_t at = text.find("{}"); at != std::string_view::npos;
       at = text.find("{}", at + 2)) {
    ++holes;
  }
  return holes;
}

namespace detail {
// Not constexpr: reaching it while a `MessageText` is checked stops the compile, and the
// compiler's note names it.
void message_holes_do_not_match_the_arguments();
}  // namespace detail

/// A constant message text (a messages.def entry) with exactly `N` holes. It is made only as
/// the program compiles, so a text whose holes differ from `N` is a compile error.
template <std::size_t N>
class MessageText {
 public:
  template <class Text>
  requires std::is_convertible_v<const Text&, std::string_view>
  consteval MessageText(const Text& text) : text_(text) {  // NOLINT(google-explicit-constructor)
    if (count_holes(text_) != N) detail::message_holes_do_not_match_the_arguments();
  }
  constexpr std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

/// `text` with each `{}` replaced by the next of `args`, in order. The count of holes and of
/// arguments must agree: anything else does not compile.
template <std::size_t N>
std::string fill(std::type_identity_t<MessageText<N>> text, const std::string_view (&args)[N]) {
  std::string out;
  std::string_view rest = text.text();
  for (std::string_view arg : args) {
    const std::size_t hole = rest.find("{}");
    out.append(rest.substr(0, hole));
    out.append(arg);
    rest.remove_prefix(hole + 2);
  }
  out.append(rest);
  return out;
}

}  // namespace corvel::utils
