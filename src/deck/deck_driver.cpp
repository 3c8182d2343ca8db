#include "deck/deck_driver.h"

#include <array>

#include "deck/card_reads.h"
#include "design/depth_solver.h"
#include "design/soil_coefficients.h"

namespace {

ExpectedCard expectedIn(DriverState state) {
  switch (state) {
    case DriverState::SoilExpected:
      return ExpectedCard::Soil;
    case DriverState::SignExpected:
      return ExpectedCard::Sign;
    case DriverState::FirstCard:
    case DriverState::Scanning:
      break;
  }
  return ExpectedCard::Control;
}

}  // namespace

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

void DeckStepper::fail(int number, const DeckCard& at, int field) {
  ended_ = true;
  consumer_.walkFailed(
      DeckFailure{makeRunError(number, deck_.unit(), deck_.fileName()), at, expectedIn(state_), field});
}

bool DeckStepper::step() {
  if (ended_) return false;
  DeckCard card;
  const ReadFailure fetched = deck_.readRecord(&card.text);
  if (fetched != ReadFailure::None) {
    const bool scanning = state_ == DriverState::FirstCard || state_ == DriverState::Scanning;
    if (fetched == ReadFailure::EndOfFile && scanning) {
      ended_ = true;
      consumer_.deckEnded(line_);
      return false;
    }
    // The end of the deck is one past its last line; a failed read is at
    // the line it was reading.
    fail(fetchFailureNumber(fetched), DeckCard{line_ + 1, {}, {}, {}}, -1);
    return false;
  }
  card.line = ++line_;
  card.tail = deck_.droppedTail();
  switch (state_) {
    case DriverState::FirstCard:
    case DriverState::Scanning: {
      const CardWords words = readCardWords(card.text);
      if (!opensProblem(words, state_)) {
        consumer_.cardSkipped(card, words, problemSeen_ ? SkipReason::BetweenProblems : SkipReason::BeforeFirstProblem);
        state_ = DriverState::Scanning;
        break;
      }
      // The heading goes out before the soil card is read, so a problem
      // whose soil card is missing still shows in the report.
      problemSeen_ = true;
      consumer_.problemOpened(card, words);
      state_ = DriverState::SoilExpected;
      break;
    }
    case DriverState::SoilExpected: {
      std::array<RealFieldSpan, 4> soilSpans;
      const RealCardRead<SoilParameters> read = readSoilCard(card.text, withSpans_ ? &soilSpans : nullptr);
      if (withSpans_) card.fields = std::span<const RealFieldSpan>(soilSpans.data(), read.ok() ? 4 : read.badField + 1);
      if (!read.ok()) {
        fail(err::kConversionError, card, read.badField);
        return false;
      }
      soil_ = read.card;
      coefficients_ = deriveSoilCoefficients(soil_);
      consumer_.soilRead(card, soil_, coefficients_);
      state_ = DriverState::SignExpected;
      break;
    }
    case DriverState::SignExpected: {
      const RealCardRead<SignInput> read = readSignCard(card.text, withSpans_ ? &signSpans_ : nullptr);
      if (withSpans_)
        card.fields = std::span<const RealFieldSpan>(signSpans_.data(), read.ok() ? 6 : read.badField + 1);
      if (!read.ok()) {
        fail(err::kConversionError, card, read.badField);
        return false;
      }
      if (isSentinel(read.card.area)) {
        consumer_.sentinelRead(card, read.card);
        state_ = DriverState::Scanning;
        break;
      }
      consumer_.signSolved(card, read.card,
                           solves_ ? DepthSolver::solve(read.card, coefficients_, soil_.safetyFactor) : SolveOutcome{});
      break;
    }
  }
  return true;
}

void DeckDriver::run(DeckReader& deck, DeckConsumer& consumer) {
  DeckStepper stepper(deck, consumer);
  while (stepper.step()) {
  }
}
