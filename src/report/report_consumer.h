// The report as the walk of the deck reaches its points: a problem's heading
// when it opens, a line per sign, the soil line at its sentinel.
#pragma once

#include "deck/deck_consumer.h"
#include "report/report_writer.h"
#include "report/run_stamp.h"

class ReportConsumer : public DeckConsumer {
 public:
  ReportConsumer(const RunStamp& stamp, ReportWriter& report) : stamp_(stamp), report_(report) {}

  void cardSkipped(const DeckCard&, const CardWords&, SkipReason) override {}
  void problemOpened(const DeckCard& card, const CardWords& words) override;
  void soilRead(const DeckCard& card, const SoilParameters& soil, const SoilCoefficients& coefficients) override;
  void signSolved(const DeckCard& card, const SignInput& sign, const SolveOutcome& outcome) override;
  void sentinelRead(const DeckCard& card, const SignInput& sign) override;
  void deckEnded(long) override {}
  // Raises the failure as RunFailure: the run ends with its report.
  [[noreturn]] void walkFailed(const DeckFailure& failure) override;

 private:
  RunStamp stamp_;
  ReportWriter& report_;
  SoilParameters soil_;
  SoilCoefficients coefficients_;
};
