/*
 * Builds the words each deck change carries in its `what`: a field's name and unit sit in a table
 * whose order matches the array valuesOf builds, so index i pairs a name with its value.
 * changedValues walks the pairs and names only those whose bits differ; problem numbers and titles
 * go through appendShown so deck bytes print readably.
 */
#include "check/compare_words.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "base/text_forms.h"

// memcpy copies each float's representation so the comparison is of bits, not of float equality.
bool sameBits(float a, float b) {
  uint32_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

namespace {

struct Named {
  std::string_view name;
  std::string_view unit;
};

// Order must match valuesOf(SignInput): area, height, depth, intensity, k, targetBase.
constexpr std::array<Named, 6> kSignFields{{{"area", "sq ft"},
                                            {"height", "ft"},
                                            {"starting depth", "ft"},
                                            {"intensity", "psf"},
                                            {"K", ""},
                                            {"target base", "ft"}}};
// Order must match valuesOf(SoilParameters).
constexpr std::array<Named, 4> kSoilFields{
    {{"friction angle", "deg"}, {"cohesion", "psf"}, {"unit weight", "pcf"}, {"safety factor", ""}}};

std::array<float, 6> valuesOf(const SignInput& s) {
  return {s.area, s.height, s.depth, s.intensity, s.k, s.targetBase};
}
std::array<float, 4> valuesOf(const SoilParameters& s) {
  return {s.frictionAngle, s.cohesion, s.unitWeight, s.safetyFactor};
}

// A unitless field such as K gets no trailing space.
void appendUnit(std::string& out, std::string_view unit) {
  if (unit.empty()) return;
  out += ' ';
  out += unit;
}

// Lists each differing field once, e.g. area 100 before and 120 after with height the same gives
// "area 100 -> 120 sq ft"; all bits equal gives an empty string.
template <size_t N>
std::string changedValues(const std::array<Named, N>& fields, const std::array<float, N>& before,
                          const std::array<float, N>& after) {
  std::string out;
  for (size_t i = 0; i < N; ++i) {
    if (sameBits(before[i], after[i])) continue;
    if (!out.empty()) out += ", ";
    out += fields[i].name;
    out += ' ';
    out += shortestDecimal(before[i]);
    out += " -> ";
    out += shortestDecimal(after[i]);
    appendUnit(out, fields[i].unit);
  }
  return out;
}

std::string lines(long count, long first, long last) {
  std::string out = std::to_string(count) + (count == 1 ? " card" : " cards");
  out += count == 1 ? " (line " + std::to_string(first) + ")"
                    : " (lines " + std::to_string(first) + "-" + std::to_string(last) + ")";
  return out;
}

void appendProblem(std::string& out, std::string_view number, std::string_view title) {
  out += "problem \"";
  appendShown(out, number);
  out += "\" (";
  appendShown(out, title);
  out += ")";
}

}  // namespace

// An OLD count of 0 means cards were added, a NEW count of 0 means they were removed, otherwise
// both ranges are named.
std::string skippedCardsWords(long oldCount, long oldFirst, long oldLast, long newCount, long newFirst, long newLast,
                              bool beforeProblem) {
  const std::string where = beforeProblem ? " before this problem" : " after the last problem";
  if (oldCount == 0) return lines(newCount, newFirst, newLast) + " that signfound skips added" + where;
  if (newCount == 0) return lines(oldCount, oldFirst, oldLast) + " of OLD that signfound skips removed" + where;
  return "the cards that signfound skips" + where + " changed: " + lines(newCount, newFirst, newLast) +
         ", where OLD had " + lines(oldCount, oldFirst, oldLast);
}

std::string retitledWords(std::string_view oldNumber, std::string_view oldTitle, std::string_view newNumber,
                          std::string_view newTitle) {
  std::string out = "control card changed: ";
  appendProblem(out, oldNumber, oldTitle);
  out += " -> ";
  appendProblem(out, newNumber, newTitle);
  return out;
}

std::string soilChangeWords(const SoilParameters& before, const SoilParameters& after) {
  return "soil changed: " + changedValues(kSoilFields, valuesOf(before), valuesOf(after));
}

// E.g. added with 2 signs: problem "12" (TITLE) added, with 2 signs.
std::string lonelyProblemWords(bool added, std::string_view number, std::string_view title, long signs) {
  std::string out;
  appendProblem(out, number, title);
  out += added ? " added" : " removed";
  out += ", with " + std::to_string(signs) + (signs == 1 ? " sign" : " signs");
  return out;
}

// Names all six values, changed or not, for a sign added or removed.
std::string signCardWords(const SignInput& sign) {
  const std::array<float, 6> values = valuesOf(sign);
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ", ";
    out += kSignFields[i].name;
    out += ' ';
    out += shortestDecimal(values[i]);
    appendUnit(out, kSignFields[i].unit);
  }
  return out;
}

std::string signChangeWords(const SignInput& before, const SignInput& after) {
  return changedValues(kSignFields, valuesOf(before), valuesOf(after));
}

// OLD's line is named only when OLD stopped: (0, 0, 3) gives "signfound's run stops here with
// error 3; OLD's ends normally".
std::string endWords(int oldError, long oldLine, int newError) {
  std::string out = "signfound's run ";
  out += newError == 0 ? std::string("ends normally") : "stops here with error " + std::to_string(newError);
  out += oldError == 0
             ? std::string("; OLD's ends normally")
             : "; OLD's stops with error " + std::to_string(oldError) + " at its line " + std::to_string(oldLine);
  return out;
}
