/*
 * Fills a template by scanning only its text for brace pairs, copying the text between them and
 * each named argument's value.
 */
#include "check/message_template.h"

void appendFilled(std::string& out, std::string_view text, std::span<const TextArg> args) {
  size_t from = 0;
  for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', from)) {
    const size_t close = text.find('}', open);
    // An unclosed brace ends the scan; the rest is copied as it stands.
    if (close == std::string_view::npos) break;
    out.append(text.substr(from, open - from));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const TextArg* arg = nullptr;
    for (const TextArg& candidate : args)
      if (candidate.name == name) arg = &candidate;
    out.append(arg != nullptr ? arg->value : text.substr(open, close + 1 - open));
    from = close + 1;
  }
  out.append(text.substr(from));
}
