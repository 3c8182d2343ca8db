// The walk of a command line that signfound-check and signfound-deck share:
// "--" ends the options, "-" alone and any word not begun with '-' is an
// operand (a file to read), and an option with a value is given as
// --name=VALUE or --name VALUE (-oVALUE or -o VALUE for a short one).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class OptionWords {
 public:
  explicit OptionWords(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  // Moves to the next word; false after the last, or once a word is wrong.
  bool next();
  bool isOperand() const { return operand_; }
  const std::string& word() const { return arguments_[at_]; }

  // Whether the word is `name` itself (an option without a value).
  bool is(std::string_view name) const { return !operand_ && word() == name; }
  // Whether the word is the option `name` with a value; the value, taken
  // from the word or the next one, is put in `value`. A missing value is an
  // error() and the walk ends.
  bool takes(std::string_view name, std::string& value);
  // As takes(), but an empty value is an error too: a file name.
  bool takesFile(std::string_view name, std::string& value);

  // `word` as messages show it: through the one escape, between quotes.
  static std::string shown(std::string_view word);

  // Ends the walk with `message`.
  void fail(std::string message) { error_ = std::move(message); }
  const std::string& error() const { return error_; }

 private:
  const std::vector<std::string>& arguments_;
  size_t at_ = 0;
  bool started_ = false;
  bool ended_ = false;  // "--" has come
  bool operand_ = false;
  std::string error_;
};
