// The words of the changes between two revisions of a deck: what each
// change says, with deck text shown printable (no byte of a card reaches a
// terminal raw).
#pragma once

#include <string>
#include <string_view>

#include "design/sign.h"
#include "design/soil.h"

// Two values are the same when their bits are (a NaN keyed twice is the
// same, 0 and -0 are not), as the report would print them.
bool sameBits(float a, float b);

std::string skippedCardsWords(long oldCount, long oldFirst, long oldLast, long newCount, long newFirst, long newLast,
                              bool beforeProblem);
std::string retitledWords(std::string_view oldNumber, std::string_view oldTitle, std::string_view newNumber,
                          std::string_view newTitle);
std::string soilChangeWords(const SoilParameters& before, const SoilParameters& after);
std::string lonelyProblemWords(bool added, std::string_view number, std::string_view title, long signs);
// A sign card's six values: "area 100 sq ft, height 20 ft, ...".
std::string signCardWords(const SignInput& sign);
// The values that changed: "area 100 -> 120 sq ft; target base 3 -> 3.5 ft".
std::string signChangeWords(const SignInput& before, const SignInput& after);
// Where and how the run ends: error 0 for a normal end.
std::string endWords(int oldError, long oldLine, int newError);
