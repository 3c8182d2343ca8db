// The report points: each builds its layout from the given values and writes
// its records through the ReportWriter. Raise what writeRecord raises.
#pragma once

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
