#include "keying/feet_and_inches.h"

#include <string>
#include <utility>

#include "base/text_forms.h"
#include "deck/feet_and_inches_text.h"

std::optional<KeyedValue> keyFeetAndInches(std::string_view typed, const WrittenField& field) {
  const std::string_view text = trimmed(typed);
  const FeetAndInches read = readFeetAndInches(text);
  if (field.quantity != Quantity::Length || read.form == FeetAndInchesForm::None) return std::nullopt;
  KeyedValue out;
  if (read.form == FeetAndInchesForm::Malformed) {
    // Built apart and moved in: g++ 12 under the sanitizers takes the
    // assignment of a literal to the record's string for an overlapping copy.
    std::string problem(1, '"');
    appendShown(problem, text.substr(0, 40));
    problem += "\" is no length in feet and inches, as 2'-6\"";
    out.problem = std::move(problem);
    return out;
  }
  // Both parts in inches, by the table's inch; then keyed as a value in inches.
  out = keyConverted(read.inches, findUnit(Quantity::Length, "in"), field);
  if (out.ok) {
    std::string said;
    appendShown(said, text);
    out.conversion = said + " = " + out.conversion;
  }
  return out;
}
