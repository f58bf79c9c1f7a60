// message.cc — filling the `{}` holes of a message text.
#include "utils/message.h"

namespace corvel::utils {

std::string fill(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size());
  const std::string_view* next = args.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '}') {
      if (next != args.end()) out += *next++;
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace corvel::utils
