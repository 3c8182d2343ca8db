/*
 * Walks command-line words one at a time. next() advances the position and sorts the word, and
 * takes() may use up the following word as a value by moving the same position, so next() skips
 * it. A message set by fail() stops the walk.
 */
#include "program_io/option_words.h"

#include "base/text_forms.h"

std::string OptionWords::shown(std::string_view word) {
  std::string text = "'";
  appendShown(text, word);
  return text + "'";
}

bool OptionWords::next() {
  if (!error_.empty()) return false;
  // The first call stays on word 0; each later call steps past the current word, or past a value
  // takes() used up.
  if (started_) ++at_;
  started_ = true;
  if (at_ < arguments_.size() && !ended_ && arguments_[at_] == "--") {
    ended_ = true;
    ++at_;
  }
  if (at_ >= arguments_.size()) return false;
  const std::string& argument = arguments_[at_];
  operand_ = ended_ || argument == "-" || argument.empty() || argument[0] != '-';
  return true;
}

bool OptionWords::takes(std::string_view name, std::string& value) {
  if (operand_) return false;
  const std::string& argument = word();
  if (argument == name) {
    if (at_ + 1 >= arguments_.size()) {
      fail("option " + shown(argument) + " needs a value");
    } else {
      value = arguments_[++at_];
    }
    return true;
  }
  // --name=VALUE; a short option's value follows it at once: -oVALUE.
  const bool shortName = name.size() == 2;
  // Example: for "--out", the word "--out=a.txt" gives "a.txt" but "--output" is rejected, since
  // the next character is not '='; for "-o", the word "-oa.txt" gives "a.txt".
  if (argument.size() <= name.size() || argument.compare(0, name.size(), name) != 0) return false;
  if (!shortName && argument[name.size()] != '=') return false;
  value = argument.substr(name.size() + (shortName ? 0 : 1));
  return true;
}

bool OptionWords::takesFile(std::string_view name, std::string& value) {
  if (!takes(name, value)) return false;
  if (error_.empty() && value.empty()) fail("option " + shown(name) + " needs a file name");
  return true;
}
