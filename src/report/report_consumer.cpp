/*
 * Turns the walk's callbacks into report records. Opening a problem writes its header block, title
 * line and headings line. A soil read is only remembered. Each solved sign writes its result line,
 * or the failure line. The sentinel writes the remembered soil line.
 */
#include "report/report_consumer.h"

#include "report/report_layouts.h"

void ReportConsumer::problemOpened(const DeckCard&, const CardWords& words) {
  const ProblemHeader header{words.problemNumber, words.title};
  writeHeaderBlock(report_, stamp_, header);
  writeTitleLine(report_, header);
  writeHeadingsLine(report_);
}

void ReportConsumer::soilRead(const DeckCard&, const SoilParameters& soil, const SoilCoefficients& coefficients) {
  // Kept because the soil line is written only at the sentinel, from whatever soil was read last.
  soil_ = soil;
  coefficients_ = coefficients;
}

void ReportConsumer::signSolved(const DeckCard&, const SignInput& sign, const SolveOutcome& outcome) {
  // Any status other than Solved gets the fixed failure line in place of the numbers.
  if (outcome.status == SolveStatus::Solved)
    writeResultLine(report_, sign, outcome.result);
  else
    writeFailureLine(report_);
}

void ReportConsumer::sentinelRead(const DeckCard&, const SignInput&) { writeSoilLine(report_, soil_, coefficients_); }

void ReportConsumer::walkFailed(const DeckFailure& failure) {
  raiseRunError(failure.error.number, failure.error.unit, failure.error.fileName);
}
