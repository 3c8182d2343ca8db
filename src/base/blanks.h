// Blanks around a typed name or a field's text.
#pragma once

#include <string_view>

// `text` without its leading and trailing blanks.
constexpr std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
