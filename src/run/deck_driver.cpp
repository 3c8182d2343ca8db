#include "run/deck_driver.h"

#include <optional>

#include "design/depth_solver.h"
#include "design/soil_coefficients.h"
#include "records/card_reads.h"
#include "records/report_layouts.h"

namespace {

constexpr Word kControlMarker = {'*', ' ', ' ', ' '};
constexpr Word kProgramCode = {'K', '7', '1', ' '};
constexpr float kSentinelArea = 9999.9f;

// The sentinel test is a stored difference compared with zero, so a NaN area
// is a sign to solve, not the end of the list.
bool isSentinel(float area) {
  float difference = static_cast<float>(static_cast<double>(area) - static_cast<double>(kSentinelArea));
  return difference >= 0.0f;
}

// The first card of the deck must also carry the program code; after that
// the asterisk alone opens a problem.
bool opensProblem(const CardWords& card, DriverState state) {
  if (card.marker != kControlMarker) return false;
  return state == DriverState::Scanning || card.programCode == kProgramCode;
}

}  // namespace

void DeckDriver::run(const RunStamp& stamp, DeckReader& deck, ReportWriter& report) {
  DriverState state = DriverState::FirstCard;
  SoilParameters soil;
  SoilCoefficients coefficients;
  for (;;) {
    switch (state) {
      case DriverState::FirstCard:
      case DriverState::Scanning: {
        std::optional<CardWords> card = readCardWords(deck);
        if (!card) return;
        if (!opensProblem(*card, state)) {
          state = DriverState::Scanning;
          break;
        }
        // The heading goes out before the soil card is read, so a problem
        // whose soil card is missing still shows in the report.
        ProblemHeader header{card->problemNumber, card->title};
        writeHeaderBlock(report, stamp, header);
        writeTitleLine(report, header);
        writeHeadingsLine(report);
        state = DriverState::SoilExpected;
        break;
      }
      case DriverState::SoilExpected:
        soil = readSoilCard(deck);
        coefficients = deriveSoilCoefficients(soil);
        state = DriverState::SignExpected;
        break;
      case DriverState::SignExpected: {
        SignInput sign = readSignCard(deck);
        if (isSentinel(sign.area)) {
          writeSoilLine(report, soil, coefficients);
          state = DriverState::Scanning;
          break;
        }
        SolveOutcome outcome = DepthSolver::solve(sign, coefficients, soil.safetyFactor);
        if (outcome.status == SolveStatus::Solved)
          writeResultLine(report, sign, outcome.result);
        else
          writeFailureLine(report);
        break;
      }
    }
  }
}
