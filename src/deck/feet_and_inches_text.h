// A length as it is spoken on site, feet and inches ("2'-6\"", "3' 1.5\""),
// read apart from any field: the keying of a typed value and the checker's
// naming of text in a number field share this one reading.
#pragma once

#include <string_view>

enum class FeetAndInchesForm {
  None,       // no feet mark before an inches' mark ending the text
  Malformed,  // that form, but its parts are no lengths
  Length,
};

struct FeetAndInches {
  FeetAndInchesForm form = FeetAndInchesForm::None;
  double inches = 0.0;  // the whole length, feet and inches, in inches (Length)
};

// Reads `text`, blanks around it aside: feet, a "'" mark, an optional hyphen,
// inches and a '"' mark; the feet by the units table's inch.
FeetAndInches readFeetAndInches(std::string_view text);
