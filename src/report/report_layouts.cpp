/*
 * Holds the report's six record layouts as constant element lists and writes each through
 * ReportWriter::writeLayout, with values gathered from the run stamp, problem header, sign and
 * soil data. Date and time are spread one character per one-column text field, and the title is
 * cut into eighteen 4-byte words. The fixed-field widths come from kResultLineFields and
 * kSoilLineFields. The *Text functions build the same single-record lines as strings, through a
 * per-thread FixedFieldWriter, without writing them.
 */
#include "report/report_layouts.h"

#include <array>
#include <span>
#include <string_view>

#include "report/record_layout.h"

// The six report layouts as data. Each record ends at its last element; the
// widths and columns are those of the printed report and must not drift.

namespace {

// Takes 18 values in this order: nine date characters, the problem number and eight time
// characters. Record 1 spans 1 + 9 + 15 + 36 + 7 + 10 + 4 = 82 columns.
constexpr LayoutElement kHeaderBlock[] = {
    // Record 1: date, agency, problem number (82 columns).
    literal("0"),
    textField(1), textField(1), textField(1), textField(1), textField(1),
    textField(1), textField(1), textField(1), textField(1),
    skip(15),
    literal("VANTREL DEPARTMENT OF TRANSPORTATION"),
    skip(7),
    literal("PROB. NO. "),
    textField(4),
    recordBreak(),
    // Record 2: time, office (74 columns).
    literal(" "),
    textField(1), textField(1), textField(1), textField(1),
    textField(1), textField(1), textField(1), textField(1),
    skip(3),
    literal("KELMSWORTHIANS DIVISION - OFFICE OF BRIDGE &"),
    literal(" STRUCTURAL DESIGN"),
    recordBreak(),
    // Record 3: subject (65 columns).
    literal(" "),
    skip(21),
    literal("THE DESIGN OF FOUNDATIONS FOR HIGHWAY SIGNS"),
    recordBreak(),
    // Record 4: revision; its carriage control is the skipped blank (55 columns).
    skip(32),
    literal("REVISED:  JUNE 30, 2008"),
};

// A carriage-control column, nine blanks and eighteen 4-column words: 1 + 9 + 72 = 82 columns.
constexpr LayoutElement kTitleLine[] = {
    literal("0"),
    skip(9),
    textField(4), textField(4), textField(4), textField(4), textField(4), textField(4),
    textField(4), textField(4), textField(4), textField(4), textField(4), textField(4),
    textField(4), textField(4), textField(4), textField(4), textField(4), textField(4),
};

// Only literals and skips, so writeHeadingsLine passes no values.
constexpr LayoutElement kHeadingsLine[] = {
    literal("0"),
    literal(" AREA"),
    skip(7),
    literal("HEIGHT"),
    skip(8),
    literal("DEPTH"),
    skip(7),
    literal("INTEN."),
    skip(7),
    literal("K"),
    skip(8),
    literal("FLANGE"),
    skip(8),
    literal("BASE"),
};

// Lets the result and soil layouts take width and decimals from the shared format tables while
// staying constant data.
constexpr LayoutElement fixedFieldOf(FixedFieldFormat format) { return fixedField(format.width, format.decimals); }

// The field order must match resultLineValues, which fills the values by position.
constexpr LayoutElement kResultLine[] = {
    literal(" "),
    fixedFieldOf(kResultLineFields[0]),  // area
    fixedFieldOf(kResultLineFields[1]),  // height
    fixedFieldOf(kResultLineFields[2]),  // final depth
    fixedFieldOf(kResultLineFields[3]),  // intensity
    fixedFieldOf(kResultLineFields[4]),  // K
    fixedFieldOf(kResultLineFields[5]),  // flange
    fixedFieldOf(kResultLineFields[6]),  // base
};

constexpr LayoutElement kFailureLine[] = {
    literal("0"),
    literal("YOU MISSED IT"),
};

// Four fixed fields, filled by soilLineValues in this order: friction angle, cohesion, unit
// weight, safety factor.
constexpr LayoutElement kSoilLine[] = {
    literal("0"),
    literal("ANG. I.F.="),
    fixedFieldOf(kSoilLineFields[0]),
    skip(4),
    literal("COHESION="),
    fixedFieldOf(kSoilLineFields[1]),
    literal("PSF"),
    skip(4),
    literal("UNIT WT.="),
    fixedFieldOf(kSoilLineFields[2]),
    literal("PCF"),
    skip(4),
    literal("S.F.="),
    fixedFieldOf(kSoilLineFields[3]),
};

// One text value per character of `text`, appended at `out`; returns the next.
template <std::size_t N>
FieldValue* eachCharacter(FieldValue* out, const std::array<char, N>& text) {
  // Each view points into the caller's array, so the values are valid only while that array lives.
  for (const char& c : text) *out++ = FieldValue::ofText(std::string_view(&c, 1));
  return out;
}

// The values of the result line and the soil line, in the order of their fields.
std::array<FieldValue, 7> resultLineValues(const SignInput& sign, const SignResult& result) {
  return {FieldValue::ofNumber(sign.area),      FieldValue::ofNumber(sign.height), FieldValue::ofNumber(result.depth),
          FieldValue::ofNumber(sign.intensity), FieldValue::ofNumber(sign.k),      FieldValue::ofNumber(result.flange),
          FieldValue::ofNumber(result.base)};
}

std::array<FieldValue, 4> soilLineValues(const SoilParameters& soil, const SoilCoefficients& coefficients) {
  return {FieldValue::ofNumber(coefficients.reportedFrictionAngle), FieldValue::ofNumber(soil.cohesion),
          FieldValue::ofNumber(soil.unitWeight), FieldValue::ofNumber(soil.safetyFactor)};
}

// The one record of a single-record layout, as text.
std::string layoutText(const RecordLayout& layout, std::span<const FieldValue> values) {
  // startRecord in buildLayout blanks the previous line's columns, so the grown row is reused
  // without stale bytes. Being per thread, it is never shared between threads.
  thread_local FixedFieldWriter builder;  // its row is reused from line to line
  std::string text;
  // The lambda keeps the last record it is handed; these layouts have no record break, so it is
  // handed exactly one.
  buildLayout(builder, layout, values, [&text](std::string_view record) { text.assign(record); });
  return text;
}

}  // namespace

void writeHeaderBlock(ReportWriter& report, const RunStamp& stamp, const ProblemHeader& header) {
  // 9 + 1 + 8 matches the 18 text fields of kHeaderBlock, assuming nine date and eight time
  // characters.
  std::array<FieldValue, 9 + 1 + 8> values;
  FieldValue* out = eachCharacter(values.data(), stamp.dateText);
  *out++ = FieldValue::ofText(std::string_view(header.problemNumber.data(), header.problemNumber.size()));
  eachCharacter(out, stamp.timeText);
  report.writeLayout(RecordLayout{kHeaderBlock}, values);
}

void writeTitleLine(ReportWriter& report, const ProblemHeader& header) {
  // 72 title bytes make 18 words; word i covers bytes 4i to 4i + 3, so the last (i = 17) covers 68
  // to 71.
  constexpr std::size_t kWords = 72 / 4;
  std::array<FieldValue, kWords> values;
  for (std::size_t i = 0; i < kWords; ++i)
    values[i] = FieldValue::ofText(std::string_view(header.title.data() + 4 * i, 4));
  report.writeLayout(RecordLayout{kTitleLine}, values);
}

// An empty span, since any value here would be left over and throw std::logic_error.
void writeHeadingsLine(ReportWriter& report) { report.writeLayout(RecordLayout{kHeadingsLine}, {}); }

void writeResultLine(ReportWriter& report, const SignInput& sign, const SignResult& result) {
  report.writeLayout(RecordLayout{kResultLine}, resultLineValues(sign, result));
}

void writeFailureLine(ReportWriter& report) { report.writeLayout(RecordLayout{kFailureLine}, {}); }

void writeSoilLine(ReportWriter& report, const SoilParameters& soil, const SoilCoefficients& coefficients) {
  report.writeLayout(RecordLayout{kSoilLine}, soilLineValues(soil, coefficients));
}

// The same line as writeResultLine, returned as text instead of written.
std::string resultLineText(const SignInput& sign, const SignResult& result) {
  return layoutText(RecordLayout{kResultLine}, resultLineValues(sign, result));
}

std::string failureLineText() { return layoutText(RecordLayout{kFailureLine}, {}); }

std::string soilLineText(const SoilParameters& soil, const SoilCoefficients& coefficients) {
  return layoutText(RecordLayout{kSoilLine}, soilLineValues(soil, coefficients));
}
