// A finding's message from its template in the catalogue: the arguments are
// named where the message is raised, and the compiler refuses a call whose
// names are not exactly the template's placeholders.
//
//   findingText<FindingText::NoSign>(arg<"problem">(label), arg<"line">(number))
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "check/finding.h"
#include "check/message_template.h"

// A placeholder's name as a template argument.
template <size_t N>
struct ArgName {
  char text[N]{};
  constexpr ArgName(const char (&name)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = name[i];
  }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

// An argument for the placeholder `name`: a text, or a whole number written
// in decimal.
template <ArgName name>
struct Arg {
  std::string_view value;
  std::string owned{};
};

template <ArgName name>
Arg<name> arg(std::string_view value) {
  return {value};
}

template <ArgName name>
Arg<name> arg(long value) {
  Arg<name> a{{}, std::to_string(value)};
  return a;
}

template <FindingText id, ArgName... names>
constexpr bool textTakesNames() {
  const std::array<std::string_view, sizeof...(names)> given{names.view()...};
  return templateTakes(textTemplate(id), given);
}

// Appends the text `id` filled with `args`.
template <FindingText id, ArgName... names>
void appendFindingText(std::string& out, const Arg<names>&... args) {
  static_assert(textTakesNames<id, names...>(),
                "the arguments are not the placeholders of the text's template in finding_kinds.def");
  const std::array<TextArg, sizeof...(names)> list{
      TextArg{names.view(), args.owned.empty() ? args.value : std::string_view(args.owned)}...};
  appendFilled(out, textTemplate(id), list);
}

// The text `id` filled with `args`.
template <FindingText id, ArgName... names>
std::string findingText(const Arg<names>&... args) {
  std::string out;
  appendFindingText<id>(out, args...);
  return out;
}
