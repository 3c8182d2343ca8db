// Runs the checker over a deck held in memory and keeps everything it hands
// on, for the in-process tests of the checker.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/logical_unit.h"
#include "check/check_sink.h"
#include "check/deck_checker.h"
#include "deck/deck_driver.h"

struct KeptCard {
  long line = 0;
  CardRole role = CardRole::Skipped;
  std::vector<FieldView> fields;  // text views are not kept
  bool hasRow = false;
  SignRow row;
};

class KeepingSink : public CheckSink {
 public:
  void deckStarted(const DeckInfo&) override {}
  void cardChecked(const CheckedCard& card) override {
    KeptCard kept;
    kept.line = card.view.line;
    kept.role = card.view.role;
    kept.fields.assign(card.view.fields.begin(), card.view.fields.begin() + static_cast<long>(card.view.fieldCount));
    for (FieldView& field : kept.fields) field.text = {};
    if (card.row != nullptr) {
      kept.hasRow = true;
      kept.row = *card.row;
    }
    cards.push_back(kept);
    findings.insert(findings.end(), card.findings.begin(), card.findings.end());
  }
  void deckFinding(const Finding& finding) override { findings.push_back(finding); }
  void deckFinished(const DeckSummary& done) override {
    summary = done;
    ++finishes;
  }

  std::vector<KeptCard> cards;
  std::vector<Finding> findings;
  DeckSummary summary;
  int finishes = 0;
};

// Checks `deck` (its bytes as they stand, named deck.dat) into `sink`.
inline void checkDeckInto(std::string_view deck, CheckSink& sink) {
  const int fd = ::memfd_create("checked-deck", 0);
  if (fd < 0 || ::write(fd, deck.data(), deck.size()) != static_cast<ssize_t>(deck.size()) ||
      ::lseek(fd, 0, SEEK_SET) != 0)
    std::abort();
  {
    DeckReader reader(fd, DeckSource::File, unit::kDeck, "deck.dat");
    DeckChecker checker(sink);
    DeckDriver::run(reader, checker);
  }
  ::close(fd);
}

// Checks `deck` and returns what the sink kept.
inline KeepingSink checkDeck(std::string_view deck) {
  KeepingSink sink;
  checkDeckInto(deck, sink);
  return sink;
}

// Every finding the sink kept, one a line, for a failing test's message.
inline std::string describe(const KeepingSink& sink) {
  std::string text;
  for (const Finding& finding : sink.findings)
    text += std::to_string(finding.line) + ":" + std::to_string(finding.column) + " " +
            std::string(kindEntry(finding.kind).name) + ": " + finding.message + "\n";
  return text;
}

// The findings that speak of the deck's keying and values: all but the
// broms-depth note, which sets a right design beside another method and is
// no slip (a right clay design is often shallower than Broms' depth).
inline std::vector<Finding> slipFindings(const KeepingSink& sink) {
  std::vector<Finding> slips;
  for (const Finding& finding : sink.findings)
    if (finding.kind != FindingKind::BromsDepth) slips.push_back(finding);
  return slips;
}

// Every broms-depth note stands at a design whose depth is less than its
// Broms' depth (the row's figure), and every such design has one.
inline testing::AssertionResult bromsNotesAtShallowDesigns(const KeepingSink& sink) {
  for (const KeptCard& card : sink.cards) {
    bool noted = false;
    for (const Finding& finding : sink.findings)
      noted = noted || (finding.kind == FindingKind::BromsDepth && finding.line == card.line);
    const bool shallower =
        card.hasRow && card.row.broms.hasDepth() && card.row.outcome.result.depth < card.row.broms.depth;
    if (noted != shallower)
      return testing::AssertionFailure() << "line " << card.line << (noted ? " has" : " lacks")
                                         << " the broms-depth note; depth " << card.row.outcome.result.depth
                                         << ", Broms' depth " << card.row.broms.depth;
  }
  return testing::AssertionSuccess();
}
