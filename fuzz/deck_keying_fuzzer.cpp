// Decks written and re-keyed: the round trips of signfound-deck in memory, on
// any deck and any table, hostile ones included.
//
// Input layout: the first byte's low two bits choose what the rest is:
//   0, 3  a deck: re-keyed, the re-keyed deck must walk exactly as the
//         original (the same cards at the same lines, the same values bit
//         for bit, the same end), re-keying it again must change nothing,
//         and the re-keyer must find an error exactly where the walk fails;
//   1     a CSV table, 2  a JSON Lines table: when the writer takes every
//         row, the deck it writes must walk to its end and give the rows'
//         problems, soils and signs, bit for bit, in the rows' order.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/logical_unit.h"
#include "deck/deck_driver.h"
#include "deck/deck_reader.h"
#include "keying/deck_from_table.h"
#include "keying/deck_rekeyer.h"
#include "memory_file.h"
#include "table/csv_reader.h"
#include "table/json_lines_reader.h"
#include "table/table_number.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "WRONG RESULT: %s\n", what.c_str());
  std::abort();
}

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  size_t read(char* into, size_t most) override {
    // Small pieces, so that every reader meets its block edges.
    const size_t count = std::min({most, bytes_.size(), size_t{4093}});
    std::memcpy(into, bytes_.data(), count);
    bytes_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view bytes_;
};

class MemoryText : public OutputStream {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

class CountedReport : public KeyingReport {
 public:
  void message(const PlacedMessage& message) override {
    if (message.line < 1 || message.column < 1) fail("a message without its place: " + message.message);
    if (message.severity == Severity::Error) ++errors;
  }
  long errors = 0;
};

std::uint32_t bits(float value) { return std::isnan(value) ? 0x7FC00000u : std::bit_cast<std::uint32_t>(value); }

// The walk of a deck as a list of what it met: kind, line, values.
class WalkRecorder : public DeckConsumer {
 public:
  void cardSkipped(const DeckCard&, const CardWords&, SkipReason) override {}
  void problemOpened(const DeckCard& card, const CardWords& words) override {
    add('P', card.line);
    events.back().words = std::string(words.problemNumber.data(), words.problemNumber.size());
  }
  void soilRead(const DeckCard& card, const SoilParameters& soil, const SoilCoefficients&) override {
    add('S', card.line);
    events.back().values = {bits(soil.frictionAngle), bits(soil.cohesion), bits(soil.unitWeight), bits(soil.safetyFactor)};
  }
  void signSolved(const DeckCard& card, const SignInput& sign, const SolveOutcome&) override {
    add('G', card.line);
    events.back().values = {bits(sign.area), bits(sign.height), bits(sign.depth),
                            bits(sign.intensity), bits(sign.k), bits(sign.targetBase)};
  }
  void sentinelRead(const DeckCard& card, const SignInput&) override { add('E', card.line); }
  void deckEnded(long) override { failed = 0; }
  void walkFailed(const DeckFailure& failure) override { failed = failure.error.number; }

  struct Event {
    char kind;
    long line;
    std::string words;
    std::vector<std::uint32_t> values;
    bool operator==(const Event&) const = default;
  };
  std::vector<Event> events;
  int failed = -1;

 private:
  void add(char kind, long line) { events.push_back(Event{kind, line, {}, {}}); }
};

WalkRecorder walk(MemoryDeck& file, std::string_view deck) {
  file.load(deck);
  DeckReader reader(file.rewound(), DeckSource::File, unit::kDeck, "/fuzz/deck.dat");
  WalkRecorder recorder;
  DeckDriver::run(reader, recorder);
  return recorder;
}

// Solving can take a thousand steps a sign: keep the walks short.
constexpr size_t kMaxSigns = 64;

void rekeyRoundTrip(MemoryDeck& file, std::string_view deck) {
  MemorySource source(deck);
  MemoryText out;
  CountedReport report;
  const RekeyCounts counts = rekeyDeck(source, out, report);
  if (counts.errors != report.errors) fail("the counts and the messages disagree");
  if (counts.cardsRekeyed > static_cast<long>(kMaxSigns)) return;
  const WalkRecorder original = walk(file, deck);
  const bool readsToItsEnd = original.failed == 0;
  if (readsToItsEnd != (counts.errors == 0)) fail("the re-keyer and the walk disagree on where the deck fails");
  if (!readsToItsEnd) return;
  const WalkRecorder rekeyed = walk(file, out.text);
  if (rekeyed.failed != 0) fail("the re-keyed deck fails with " + std::to_string(rekeyed.failed));
  if (!(rekeyed.events == original.events)) fail("the re-keyed deck walks otherwise than the original");
  MemorySource again(out.text);
  MemoryText twice;
  CountedReport quiet;
  rekeyDeck(again, twice, quiet);
  if (twice.text != out.text) fail("re-keying a re-keyed deck changed it");
}

void tableRoundTrip(MemoryDeck& file, std::string_view table, bool json) {
  MemorySource source(table);
  std::unique_ptr<TableRowReader> reader;
  if (json)
    reader = std::make_unique<JsonLinesTableReader>(source);
  else
    reader = std::make_unique<CsvTableReader>(source);
  MemoryText out;
  CountedReport report;
  DeckFromTable writer(out, report, false);
  // What the rows say the deck must hold, in order.
  std::vector<WalkRecorder::Event> expected;
  std::string lastProblem;
  std::string lastTitle;
  std::vector<std::uint32_t> lastSoil;
  std::string lastDeck;
  bool anyBad = false;
  TableRow row;
  TableIssue issue;
  for (TableStep step; (step = reader->next(row, issue)) != TableStep::End;) {
    if (step == TableStep::Unusable) return;
    if (step == TableStep::BadRow) {
      if (issue.row < 1 || issue.column < 1 || issue.message.empty()) fail("a bad row without its place or reason");
      anyBad = true;
      continue;
    }
    writer.row(row);
    if (anyBad || writer.errors() > 0 || expected.size() > kMaxSigns * 3) {
      anyBad = true;
      continue;
    }
    const auto value = [&](TableColumn column) { return bits(readTableNumber(row[column].text).value); };
    // The problem number and title as the writer takes them: the checker's
    // apostrophe off a quoted CSV text that it guards, trailing blanks off.
    const auto text = [&](TableColumn column) {
      std::string cell = row[column].text;
      const size_t first = cell.find_first_not_of('\'');
      if (row[column].quoted && first != std::string::npos && first > 0 &&
          std::string_view("=+-@\t\r").find(cell[first]) != std::string_view::npos)
        cell.erase(0, 1);
      while (!cell.empty() && cell.back() == ' ') cell.pop_back();
      return cell;
    };
    const std::string number = text(TableColumn::Problem);
    const std::string title = text(TableColumn::Title);
    const std::vector<std::uint32_t> soil{value(TableColumn::FrictionAngle), value(TableColumn::Cohesion),
                                          value(TableColumn::UnitWeight), value(TableColumn::SafetyFactor)};
    if (expected.empty() || number != lastProblem || title != lastTitle || soil != lastSoil ||
        row[TableColumn::Deck].text != lastDeck) {
      std::string words = number;
      words.resize(4, ' ');
      expected.push_back({'P', 0, words, {}});
      expected.push_back({'S', 0, {}, {value(TableColumn::FrictionAngle), value(TableColumn::Cohesion),
                                       value(TableColumn::UnitWeight), value(TableColumn::SafetyFactor)}});
    }
    lastProblem = number;
    lastTitle = title;
    lastSoil = soil;
    lastDeck = row[TableColumn::Deck].text;
    expected.push_back({'G', 0, {}, {value(TableColumn::Area), value(TableColumn::Height), value(TableColumn::StartDepth),
                                     value(TableColumn::Intensity), value(TableColumn::K), value(TableColumn::TargetBase)}});
  }
  writer.tableEnded();
  if (anyBad || writer.errors() > 0) return;
  const WalkRecorder written = walk(file, out.text);
  if (written.failed != 0) fail("the written deck fails with " + std::to_string(written.failed));
  std::vector<WalkRecorder::Event> got;
  for (WalkRecorder::Event event : written.events) {
    if (event.kind == 'E') continue;
    event.line = 0;
    got.push_back(event);
  }
  if (!(got == expected)) fail("the written deck does not hold the table's rows");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static MemoryDeck file;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] & 3) {
    case 1:
      tableRoundTrip(file, rest, false);
      break;
    case 2:
      tableRoundTrip(file, rest, true);
      break;
    default:
      rekeyRoundTrip(file, rest);
      break;
  }
  return 0;
}
