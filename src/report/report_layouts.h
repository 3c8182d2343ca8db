// The report points: each builds its layout from the given values and writes
// its records through the ReportWriter. Raise what writeRecord raises.
#pragma once

#include <string>

#include "design/sign.h"
#include "design/soil.h"
#include "deck/card_words.h"
#include "report/report_writer.h"
#include "report/run_stamp.h"

void writeHeaderBlock(ReportWriter& report, const RunStamp& stamp, const ProblemHeader& header);
void writeTitleLine(ReportWriter& report, const ProblemHeader& header);
void writeHeadingsLine(ReportWriter& report);
void writeResultLine(ReportWriter& report, const SignInput& sign, const SignResult& result);
void writeFailureLine(ReportWriter& report);
void writeSoilLine(ReportWriter& report, const SoilParameters& soil, const SoilCoefficients& coefficients);

// The same records as text, for those who show a report line without writing
// the report: column 1 (the carriage control) onward, no line ends.
std::string resultLineText(const SignInput& sign, const SignResult& result);
std::string failureLineText();
std::string soilLineText(const SoilParameters& soil, const SoilCoefficients& coefficients);

// The fixed fields of the result line and the soil line, in the order of
// their values: the width and decimals each value is edited into.
struct FixedFieldFormat {
  int width;
  int decimals;
};
inline constexpr FixedFieldFormat kResultLineFields[] = {{5, 1}, {12, 2}, {13, 2}, {13, 2}, {10, 1}, {12, 2}, {13, 2}};
inline constexpr FixedFieldFormat kSoilLineFields[] = {{8, 4}, {8, 2}, {7, 2}, {5, 2}};
