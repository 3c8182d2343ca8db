#include "deck/deck_driver.h"

#include <array>

#include "deck/card_reads.h"
#include "design/depth_solver.h"
#include "design/solve_trace.h"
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

void DeckDriver::run(DeckReader& deck, DeckConsumer& consumer) {
  DriverState state = DriverState::FirstCard;
  bool problemSeen = false;
  SoilParameters soil;
  SoilCoefficients coefficients;
  long line = 0;
  const bool withSpans = consumer.wantsFieldSpans();
  SolveTrace* const trace = consumer.solveTrace();
  std::array<RealFieldSpan, 6> signSpans;
  const auto fail = [&](int number, const DeckCard& at, int field) {
    consumer.walkFailed(DeckFailure{makeRunError(number, deck.unit(), deck.fileName()), at, expectedIn(state), field});
  };
  for (;;) {
    DeckCard card;
    const ReadFailure fetched = deck.readRecord(&card.text);
    if (fetched != ReadFailure::None) {
      const bool scanning = state == DriverState::FirstCard || state == DriverState::Scanning;
      if (fetched == ReadFailure::EndOfFile && scanning) {
        consumer.deckEnded(line);
        return;
      }
      // The end of the deck is one past its last line; a failed read is at
      // the line it was reading.
      fail(fetchFailureNumber(fetched), DeckCard{line + 1, {}, {}, {}}, -1);
      return;
    }
    card.line = ++line;
    card.tail = deck.droppedTail();
    switch (state) {
      case DriverState::FirstCard:
      case DriverState::Scanning: {
        const CardWords words = readCardWords(card.text);
        if (!opensProblem(words, state)) {
          consumer.cardSkipped(card, words, problemSeen ? SkipReason::BetweenProblems : SkipReason::BeforeFirstProblem);
          state = DriverState::Scanning;
          break;
        }
        // The heading goes out before the soil card is read, so a problem
        // whose soil card is missing still shows in the report.
        problemSeen = true;
        consumer.problemOpened(card, words);
        state = DriverState::SoilExpected;
        break;
      }
      case DriverState::SoilExpected: {
        std::array<RealFieldSpan, 4> soilSpans;
        const RealCardRead<SoilParameters> read = readSoilCard(card.text, withSpans ? &soilSpans : nullptr);
        if (withSpans)
          card.fields = std::span<const RealFieldSpan>(soilSpans.data(), read.ok() ? 4 : read.badField + 1);
        if (!read.ok()) {
          fail(err::kConversionError, card, read.badField);
          return;
        }
        soil = read.card;
        coefficients = deriveSoilCoefficients(soil);
        consumer.soilRead(card, soil, coefficients);
        state = DriverState::SignExpected;
        break;
      }
      case DriverState::SignExpected: {
        const RealCardRead<SignInput> read = readSignCard(card.text, withSpans ? &signSpans : nullptr);
        if (withSpans)
          card.fields = std::span<const RealFieldSpan>(signSpans.data(), read.ok() ? 6 : read.badField + 1);
        if (!read.ok()) {
          fail(err::kConversionError, card, read.badField);
          return;
        }
        if (isSentinel(read.card.area)) {
          consumer.sentinelRead(card, read.card);
          state = DriverState::Scanning;
          break;
        }
        consumer.signSolved(card, read.card,
                            trace == nullptr ? DepthSolver::solve(read.card, coefficients, soil.safetyFactor)
                                             : solveWithTrace(read.card, coefficients, soil.safetyFactor, *trace));
        break;
      }
    }
  }
}
