// The one formatter of the checker's messages: a template from the catalogue
// (finding_kinds.def) with named placeholders, "{problem}", each filled with
// an argument's text. Only the template is scanned: an argument's text, deck
// text among them, is copied as it is and never read for placeholders again,
// so "{0}", "%s%n" or "<b>" on a card stays what it is.
#pragma once

#include <span>
#include <string>
#include <string_view>

// One argument: the placeholder it fills and its text, as it is.
struct TextArg {
  std::string_view name;
  std::string_view value;
};

// Whether `c` may stand in a placeholder's name.
constexpr bool isNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Whether `text` is a well-formed template: every brace opens or closes a
// placeholder of one or more name characters, and braces do not nest.
constexpr bool templateWellFormed(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '}') return false;
    if (text[i] != '{') continue;
    size_t end = i + 1;
    while (end < text.size() && isNameChar(text[end])) ++end;
    if (end == i + 1 || end == text.size() || text[end] != '}') return false;
    i = end;
  }
  return true;
}

// Whether the template's placeholders are exactly `names`: each name fills
// at least one placeholder, each placeholder has its name among them, and no
// name is given twice. A placeholder may stand more than once.
constexpr bool templateTakes(std::string_view text, std::span<const std::string_view> names) {
  if (!templateWellFormed(text)) return false;
  for (size_t a = 0; a < names.size(); ++a)
    for (size_t b = a + 1; b < names.size(); ++b)
      if (names[a] == names[b]) return false;
  for (std::string_view name : names) {
    bool used = false;
    for (size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1))
      if (text.substr(at + 1, name.size()) == name && text.substr(at + 1 + name.size(), 1) == "}") used = true;
    if (!used) return false;
  }
  for (size_t at = text.find('{'); at != std::string_view::npos; at = text.find('{', at + 1)) {
    const std::string_view placeholder = text.substr(at + 1, text.find('}', at) - at - 1);
    bool given = false;
    for (std::string_view name : names) given = given || name == placeholder;
    if (!given) return false;
  }
  return true;
}

// Appends `text` with each placeholder replaced by the value of the argument
// of its name. A placeholder without an argument is written as it stands:
// templateTakes, checked where each message is raised, keeps that from
// happening.
void appendFilled(std::string& out, std::string_view text, std::span<const TextArg> args);
