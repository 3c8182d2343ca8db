// Whole decks processed in memory: the deck reader, the driver, the solver
// and the report writer, the deck and the report held in memory files.
//
// Checked for every deck: the records the reader delivers from a file, a
// seekable console and a pipe, with a cap on its buffer; that a run fails
// only as a deck can make it fail, and exactly where a model of the driver
// fails, with as many report records; that the report holds whole records
// only; that a second run gives the same bytes; that a capped run gives the
// same report or stops early with 98; that the checker ends with the run's
// error at the model's line and gives the report's sign lines as its rows,
// that its every finding stands at a line and column of the deck with its
// catalogue's severity, and that its every output format stays well formed
// over any bytes, the tables free of control bytes; that a reader keeping
// part of each line gives its start and counts the rest, and a checker on it
// says the same of every card; and that no descriptor outlives the input. The
// timeout of the run catches a
// solver that does not end.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "card_model.h"
#include "check/check_sink.h"
#include "check/deck_checker.h"
#include "check/deck_walk.h"
#include "check/diagnostics_sink.h"
#include "sheet/html_sink.h"
#include "check/table_sinks.h"
#include "memory_file.h"
#include "deck/deck_reader.h"
#include "deck/real_field_reference.h"
#include "report/report_writer.h"
#include "deck/deck_driver.h"
#include "report/report_consumer.h"
#include "base/logical_unit.h"
#include "base/run_error.h"
#include "report/run_stamp.h"

namespace {

constexpr const char* kDeckName = "/fuzz/deck.dat";
constexpr const char* kReportName = "/fuzz/report.rpt";
const RunStamp kStamp{{'1', '4', '-', 'M', 'A', 'R', '-', '0', '8'}, {'0', '9', ':', '4', '1', ':', '2', '7'}};
// No layout of the report is wider than this, the title line included.
constexpr size_t kWidestLine = 132;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "WRONG RESULT: %s\n", what.c_str());
  std::abort();
}

struct RunResult {
  std::string report;  // the report's bytes after its close
  int error = 0;       // the failure's number; 0 when the deck ended normally
  bool operator==(const RunResult&) const = default;
};

// Runs the driver over the deck and closes the report as a run end would.
RunResult runDeck(const MemoryDeck& deck, size_t bufferCap) {
  const int reportFd = createMemoryFile("fuzz-report");
  const int keep = ::dup(reportFd);
  if (keep < 0) std::abort();
  RunResult result;
  {
    DeckReader reader(deck.rewound(), DeckSource::File, unit::kDeck, kDeckName);
    if (bufferCap != 0) reader.limitBufferCapacity(bufferCap);
    ReportWriter writer(reportFd, kReportName, false);
    try {
      ReportConsumer consumer(kStamp, writer);
      DeckDriver::run(reader, consumer);
    } catch (const RunFailure& failure) {
      const RunError& error = failure.error();
      result.error = error.number;
      if (error.number != err::kEndOfFile && error.number != err::kConversionError &&
          error.number != err::kReadError && error.number != err::kBufferOutOfMemory)
        fail("the deck raised " + std::to_string(error.number));
      if (error.unit != unit::kDeck || error.fileName != kDeckName)
        fail("failure " + std::to_string(error.number) + " names unit " + std::to_string(error.unit) + " " +
             error.fileName);
    }
    writer.close();
    // The writer owns the report's descriptor and must have released it.
    if (::fcntl(reportFd, F_GETFD) != -1 || errno != EBADF) fail("the report's descriptor is still open");
  }
  result.report = readMemoryFile(keep);
  ::close(keep);
  return result;
}

// The deck's records as a reader must deliver them: lines ended by a line
// feed, less one carriage return before it; a last line without line feed is
// a record when it is not empty.
std::vector<std::string_view> modelRecords(std::string_view deck) {
  std::vector<std::string_view> records;
  while (!deck.empty()) {
    const size_t end = deck.find('\n');
    std::string_view line = deck.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    records.push_back(line);
    if (end == std::string_view::npos) break;
    deck.remove_prefix(end + 1);
  }
  return records;
}

// Reads every record from fd with a buffer of at most `cap` bytes: each must
// match the model, and the read must run out of memory exactly at the first
// line (carriage return included) of `cap` bytes or more. A seekable console
// must also stand right after the line it returned.
void checkRecords(int fd, DeckSource source, std::string_view bytes, size_t cap, const char* what) {
  DeckReader reader(fd, source, unit::kDeck, kDeckName);
  reader.limitBufferCapacity(cap);
  const bool checkOffset = source == DeckSource::Console && ::lseek(fd, 0, SEEK_CUR) == 0;
  const std::vector<std::string_view> want = modelRecords(bytes);
  std::string_view rest = bytes;
  for (size_t i = 0;; ++i) {
    const size_t lineLength = std::min(rest.find('\n'), rest.size());
    std::string_view record;
    const ReadFailure got = reader.readRecord(&record);
    const std::string where = std::string(what) + ": record " + std::to_string(i);
    if (i < want.size() && lineLength >= cap) {
      if (got != ReadFailure::OutOfMemory)
        fail(where + " of " + std::to_string(lineLength) + " bytes read with a cap of " + std::to_string(cap));
      return;
    }
    if (i == want.size()) {
      if (got != ReadFailure::EndOfFile) fail(where + " read past the end");
      return;
    }
    if (got != ReadFailure::None || record != want[i]) fail(where + " differs");
    rest.remove_prefix(std::min(lineLength + 1, rest.size()));
    if (checkOffset && ::lseek(fd, 0, SEEK_CUR) != static_cast<off_t>(bytes.size() - rest.size()))
      fail(where + ": the console read past its line");
  }
}

// Reads every record from fd keeping at most `keep` bytes of each: each must
// be the start of the model's record, and what was dropped must be counted,
// with the column of its last non-blank. A seekable console must stand right
// after the line it returned.
void checkKeptRecords(int fd, DeckSource source, std::string_view bytes, size_t keep, const char* what) {
  DeckReader reader(fd, source, unit::kDeck, kDeckName);
  reader.keepAtMost(keep);
  const bool checkOffset = source == DeckSource::Console && ::lseek(fd, 0, SEEK_CUR) == 0;
  const std::vector<std::string_view> want = modelRecords(bytes);
  std::string_view rest = bytes;
  for (size_t i = 0;; ++i) {
    std::string_view record;
    const ReadFailure got = reader.readRecord(&record);
    const std::string where = std::string(what) + ": kept record " + std::to_string(i);
    if (i == want.size()) {
      if (got != ReadFailure::EndOfFile) fail(where + " read past the end");
      return;
    }
    const std::string_view whole = want[i];
    const size_t kept = std::min(whole.size(), keep);
    if (got != ReadFailure::None || record != whole.substr(0, kept)) fail(where + " differs");
    const DroppedTail& tail = reader.droppedTail();
    const size_t lastKeyed = whole.find_last_not_of(' ');
    const size_t wantLastKeyed = lastKeyed != std::string_view::npos && lastKeyed >= keep ? lastKeyed + 1 : 0;
    if (tail.bytes != whole.size() - kept || tail.lastKeyedColumn != wantLastKeyed)
      fail(where + ": dropped " + std::to_string(tail.bytes) + " bytes to column " +
           std::to_string(tail.lastKeyedColumn) + ", expected " + std::to_string(whole.size() - kept) + " to " +
           std::to_string(wantLastKeyed));
    rest.remove_prefix(std::min(std::min(rest.find('\n'), rest.size()) + 1, rest.size()));
    if (checkOffset && ::lseek(fd, 0, SEEK_CUR) != static_cast<off_t>(bytes.size() - rest.size()))
      fail(where + ": the console read past its line");
  }
}

// The same records through a pipe, as a console that cannot seek is read.
void checkPipeRecords(std::string_view bytes, size_t cap, size_t keep) {
  for (const bool kept : {false, true}) {
    int ends[2];
    if (::pipe(ends) != 0) std::abort();
    // A deck fits the pipe's buffer, so one write before the reads suffices.
    if (::fcntl(ends[1], F_SETPIPE_SZ, 1 << 16) < 0 || bytes.size() > (1 << 16)) std::abort();
    if (!bytes.empty() && ::write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
    ::close(ends[1]);
    if (kept)
      checkKeptRecords(ends[0], DeckSource::Console, bytes, keep, "pipe console");
    else
      checkRecords(ends[0], DeckSource::Console, bytes, cap, "pipe console");
    ::close(ends[0]);
  }
}

// What a deck must give by the driver's rules, with the card values from the
// exact reference: the failure, and the count of report records (six per
// problem heading, one per sign, one soil line per sentinel). Whether a sign
// is solved or missed is left to the run: either is one record.
struct ModelRun {
  int error = 0;
  size_t records = 0;
  long errorLine = 0;  // the card it fails at; one past the last at the end
};

constexpr size_t kHeadingRecords = 6;

ModelRun modelDriver(std::string_view deck) {
  const std::vector<std::string_view> cards = modelRecords(deck);
  enum class State { FirstCard, Scanning, SoilExpected, SignExpected } state = State::FirstCard;
  ModelRun run;
  for (std::string_view card : cards) {
    run.errorLine += 1;
    CursorModel fields{card};
    switch (state) {
      case State::FirstCard:
      case State::Scanning:
        // The first card must carry the program code; later an asterisk alone
        // opens a problem.
        if (fields.takeText(1) == "*" && (state == State::Scanning || fields.takeText(3) == "K71")) {
          run.records += kHeadingRecords;
          state = State::SoilExpected;
        } else {
          state = State::Scanning;
        }
        break;
      case State::SoilExpected:
        for (const CardField& field : kSoilFields) {
          if (field_reference::reference(fields.takeReal(field.width), field.decimals).error) {
            run.error = err::kConversionError;
            return run;
          }
        }
        state = State::SignExpected;
        break;
      case State::SignExpected: {
        float area = 0;
        for (size_t i = 0; i < std::size(kSignFields); ++i) {
          const field_reference::Expected value =
              field_reference::reference(fields.takeReal(kSignFields[i].width), kSignFields[i].decimals);
          if (value.error) {
            run.error = err::kConversionError;
            return run;
          }
          if (i == 0) area = std::bit_cast<float>(value.bits);
        }
        // The sentinel: the area less 9999.9, stored, is not below zero.
        ++run.records;
        if (static_cast<float>(static_cast<double>(area) - static_cast<double>(9999.9f)) >= 0.0f)
          state = State::Scanning;
        break;
      }
    }
  }
  run.errorLine += 1;
  if (state == State::SoilExpected || state == State::SignExpected) run.error = err::kEndOfFile;
  if (run.error == 0) run.errorLine = 0;
  return run;
}

// Keeps what an output format writes.
class StringOutput : public OutputStream {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// Walks the deck once more into `sink`.
void walkInto(const MemoryDeck& deck, CheckSink& sink) {
  DeckReader reader(deck.rewound(), DeckSource::File, unit::kDeck, kDeckName);
  walkDeckInto(reader, DeckInfo{kDeckName, -1, {}}, sink);
}

// The elements the sheet writes itself; deck or option text that made any
// other would be markup let through.
bool isSheetElement(std::string_view name) {
  static constexpr std::string_view kElements[] = {
      "!DOCTYPE", "html", "head", "meta", "title", "style", "body", "section", "h1", "h2", "h3", "h4", "p", "b", "i",
      "span", "a", "table", "thead", "tbody", "tr", "th", "td", "small", "code", "div", "nav", "figure",
      "figcaption", "ol", "li", "details", "summary", "dl", "dt", "dd", "svg", "rect", "line", "path", "circle",
      "text", "tspan", "sup"};
  return std::find(std::begin(kElements), std::end(kElements), name) != std::end(kElements);
}

// Every output format of the checker over any deck: the text reaches a
// terminal with no control byte but its line ends, each JSON row is one line
// of one object, a CSV has its header, and the sheet holds no markup the deck
// could have put there.
void checkOutputs(const MemoryDeck& deck, std::string_view bytes, size_t rows) {
  StringOutput text;
  {
    DiagnosticsSink sink(text, true);
    walkInto(deck, sink);
  }
  for (char c : text.text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n') fail("a control byte in the diagnostics");

  StringOutput json;
  StringOutput stops;
  {
    TableSink sink(json, TableFormat::Json, &stops);
    walkInto(deck, sink);
  }
  for (char c : stops.text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n') fail("a control byte in the tables' diagnostics");
  if (!stops.text.empty() && !stops.text.ends_with('\n')) fail("the tables' diagnostics end within a line");
  size_t lines = 0;
  for (size_t at = 0; at < json.text.size(); ++lines) {
    const size_t end = json.text.find('\n', at);
    if (end == std::string::npos || json.text[at] != '{' || json.text[end - 1] != '}') fail("a JSON row is not one line");
    at = end + 1;
  }
  if (lines != rows) fail("the JSON has " + std::to_string(lines) + " rows, the walk " + std::to_string(rows));

  StringOutput csv;
  {
    TableSink sink(csv, TableFormat::Csv);
    walkInto(deck, sink);
  }
  if (!csv.text.starts_with("deck,line,problem,")) fail("the CSV lacks its header");
  // No control byte reaches a terminal from a table but the rows' line ends.
  for (size_t at = 0; at < csv.text.size(); ++at) {
    const unsigned char byte = static_cast<unsigned char>(csv.text[at]);
    if ((byte < 0x20 || byte == 0x7F) && !(byte == '\r' && csv.text[at + 1] == '\n') &&
        !(byte == '\n' && at > 0 && csv.text[at - 1] == '\r'))
      fail("a control byte in the CSV");
  }
  for (char c : json.text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) fail("a control byte in the JSON");

  StringOutput html;
  {
    PreviewSink preview;
    walkInto(deck, preview);
    // The deck's first line stands for hostile option text too.
    const std::string_view first = bytes.substr(0, bytes.find('\n'));
    const std::string text(first);
    TitleBlock title{.agency = text,
                     .project = text,
                     .structure = text,
                     .preparedBy = std::nullopt,
                     .checkedBy = text,
                     .revision = text};
    HtmlSink sheet(html, SheetStamp{"fuzz", "2008-03-14 09:41:27 +0000"}, true, title);
    const std::string names[] = {kDeckName};
    sheet.runStarted(names);
    sheet.previewFinished(preview.preview());
    walkInto(deck, sheet);
    sheet.runFinished();
    if (!sheet.matchedPreview()) fail("the sheet's two walks differ");
  }
  for (size_t at = html.text.find('<'); at != std::string::npos; at = html.text.find('<', at + 1)) {
    size_t end = at + 1;
    if (end < html.text.size() && html.text[end] == '/') ++end;
    const size_t start = end;
    while (end < html.text.size() && (std::isalnum(static_cast<unsigned char>(html.text[end])) || html.text[end] == '!' ||
                                      html.text[end] == '-'))
      ++end;
    const std::string_view name = std::string_view(html.text).substr(start, end - start);
    // Inside the style element a "<" is CSS text, escaped as \3C where the deck put it.
    if (!isSheetElement(name)) fail("the sheet holds an element it does not write: <" + std::string(name));
  }
  // The drawings and plots hold only numbers the sheet placed: no coordinate
  // or label of a value that is not finite.
  for (size_t at = html.text.find("<svg"); at != std::string::npos; at = html.text.find("<svg", at + 1)) {
    const std::string_view svg = std::string_view(html.text).substr(at, html.text.find("</svg>", at) - at);
    if (svg.find("nan") != std::string_view::npos || svg.find("inf") != std::string_view::npos ||
        svg.find("NaN") != std::string_view::npos || svg.find("Infinity") != std::string_view::npos)
      fail("a drawing or plot holds a value that is not finite");
  }
  if (!html.text.ends_with("</html>\n")) fail("the sheet is not whole");
}

// What the checker hands on that a run of signfound must agree with.
class AgreementSink : public CheckSink {
 public:
  void deckStarted(const DeckInfo&) override {}
  void cardChecked(const CheckedCard& card) override {
    if (card.row != nullptr) reportLines.push_back(card.row->reportLine);
    for (const Finding& finding : card.findings) {
      if (finding.kind == FindingKind::RunEnds) ++errors;
      if (finding.line != card.view.line) fail("a finding of line " + std::to_string(card.view.line) +
                                               " stands at line " + std::to_string(finding.line));
      keep(finding);
    }
  }
  void deckFinding(const Finding& finding) override {
    if (finding.kind == FindingKind::RunEnds) ++errors;
    keep(finding);
  }
  void keep(const Finding& finding) {
    const int kind = static_cast<int>(finding.kind);
    if (kind < 0 || kind >= kFindingKindCount) fail("a finding of no kind");
    if (finding.severity != kindEntry(finding.kind).severity) fail("a finding with another severity than its kind's");
    if (finding.column < 1) fail("a finding at column " + std::to_string(finding.column));
    if (finding.message.empty()) fail("a finding without a message");
    findingLines.push_back(finding.line);
  }
  void deckFinished(const DeckSummary& done) override {
    summary = done;
    ++finishes;
  }
  std::vector<std::string> reportLines;
  std::vector<long> findingLines;
  DeckSummary summary;
  int errors = 0;
  int finishes = 0;
};

// The printed text of a report's sign lines: the records between each
// problem's headings and its soil line, or the report's end.
std::vector<std::string> reportSignLines(std::string_view report) {
  std::vector<std::string> lines;
  bool inSigns = false;
  for (size_t end = report.find('\r'); end != std::string_view::npos; end = report.find('\r')) {
    std::string_view body = report.substr(0, end);
    report.remove_prefix(end + 1);
    while (!body.empty() && (body.front() == '\n' || body.front() == '\f')) body.remove_prefix(1);
    if (body.starts_with(" AREA"))
      inSigns = true;
    else if (body.starts_with("ANG. I.F.="))
      inSigns = false;
    else if (inSigns)
      lines.emplace_back(body);
  }
  return lines;
}

// The checker walks the same deck: it must end where the run ends, with the
// same number at the line the model gives, and its rows must be the report's
// sign lines.
void checkAgreement(const MemoryDeck& deck, std::string_view bytes, const RunResult& run, const ModelRun& model,
                    size_t keep) {
  AgreementSink sink;
  {
    DeckReader reader(deck.rewound(), DeckSource::File, unit::kDeck, kDeckName);
    DeckChecker checker(sink);
    DeckDriver::run(reader, checker);
  }
  // A checker that keeps only part of each line (as the program keeps 4096
  // bytes; here as few as 80) must say the same of every card.
  AgreementSink kept;
  {
    DeckReader reader(deck.rewound(), DeckSource::File, unit::kDeck, kDeckName);
    reader.keepAtMost(keep);
    DeckChecker checker(kept);
    DeckDriver::run(reader, checker);
  }
  const auto longLines = [](const DeckSummary& summary) {
    return summary.findingsByKind[static_cast<size_t>(FindingKind::LongLine)];
  };
  if (kept.summary.errorNumber != sink.summary.errorNumber || kept.summary.errorLine != sink.summary.errorLine ||
      kept.summary.lines != sink.summary.lines || kept.reportLines != sink.reportLines ||
      kept.errors != sink.errors || longLines(kept.summary) != longLines(sink.summary))
    fail("a checker keeping " + std::to_string(keep) + " bytes of a line says otherwise");
  if (sink.finishes != 1) fail("the checker finished " + std::to_string(sink.finishes) + " times");
  if (sink.summary.errorNumber != run.error)
    fail("the checker ends with " + std::to_string(sink.summary.errorNumber) + ", the run with " +
         std::to_string(run.error));
  if (sink.errors != (run.error != 0 ? 1 : 0)) fail("the checker reports " + std::to_string(sink.errors) + " errors");
  // Every finding at a line of the deck; an empty deck's at its first.
  const long deckLines =
      static_cast<long>(std::count(bytes.begin(), bytes.end(), '\n')) + (bytes.ends_with('\n') ? 0 : 1);
  for (long line : sink.findingLines)
    if (line < 1 || line > std::max(deckLines, 1L))
      fail("a finding at line " + std::to_string(line) + " of a deck of " + std::to_string(deckLines));
  if (run.error != 0 && sink.summary.errorLine != model.errorLine)
    fail("the checker's error is at line " + std::to_string(sink.summary.errorLine) + ", expected " +
         std::to_string(model.errorLine));
  // A carriage return or form feed within a card could stand in a title.
  if (bytes.find_first_of("\r\f") == std::string_view::npos && sink.reportLines != reportSignLines(run.report))
    fail("the checker's rows differ from the report's sign lines");
  checkOutputs(deck, bytes, sink.reportLines.size());
}

// A report is whole records: each one ends with a carriage return, the
// report with the owed line feed. When no card holds a carriage return or a
// form feed, every record is also checked to be prefixed only as carriage
// control allows (nothing, LF, LF LF or FF) and to hold no control byte.
void checkWholeRecords(const std::string& report, std::string_view deck) {
  if (report.empty()) return;
  if (report.size() < 2 || report.compare(report.size() - 2, 2, "\r\n") != 0)
    fail("the report does not end with CR LF");
  if (deck.find_first_of("\r\f") != std::string_view::npos) return;
  std::string_view rest(report.data(), report.size() - 1);
  bool first = true;
  while (!rest.empty()) {
    const size_t end = rest.find('\r');
    if (end == std::string_view::npos) fail("bytes after the last record");
    std::string_view record = rest.substr(0, end);
    if (record.starts_with("\n\n")) {
      if (first) fail("two line feeds before the first record");
      record.remove_prefix(2);
    } else if (record.starts_with('\n') || record.starts_with('\f')) {
      record.remove_prefix(1);
    }
    if (record.find_first_of("\n\f") != std::string_view::npos) fail("a control byte within a record");
    if (record.size() > kWidestLine) fail("a record of " + std::to_string(record.size()) + " columns");
    rest.remove_prefix(end + 1);
    first = false;
  }
}

// The lowest free descriptor: the same before and after an input, or one
// leaked.
int lowestFreeDescriptor() {
  const int probe = ::dup(2);
  if (probe < 0) std::abort();
  ::close(probe);
  return probe;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static MemoryDeck deck;
  const int freeDescriptor = lowestFreeDescriptor();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  deck.load(bytes);
  // The cap on the reader's buffer comes from the first byte: an ordinary
  // card text gives one wider than its cards.
  const size_t cap = 48 + (size > 0 ? data[0] : 0);

  checkRecords(deck.rewound(), DeckSource::File, bytes, cap, "deck");
  checkRecords(deck.rewound(), DeckSource::Console, bytes, cap, "console");
  // The checker keeps more than the 80 columns cards use: the column after
  // them tells whether a number on the card ends there.
  const size_t keep = 81 + (size > 1 ? data[1] % 64 : 0);
  checkPipeRecords(bytes, cap, keep);
  checkKeptRecords(deck.rewound(), DeckSource::File, bytes, keep, "deck");
  checkKeptRecords(deck.rewound(), DeckSource::Console, bytes, keep, "console");
  const RunResult once = runDeck(deck, 0);
  checkWholeRecords(once.report, bytes);
  const ModelRun model = modelDriver(bytes);
  if (once.error != model.error)
    fail("the run ended with " + std::to_string(once.error) + ", expected " + std::to_string(model.error));
  // A carriage return within a card could stand in a title.
  if (bytes.find('\r') == std::string_view::npos &&
      static_cast<size_t>(std::count(once.report.begin(), once.report.end(), '\r')) != model.records)
    fail("the report holds " + std::to_string(std::count(once.report.begin(), once.report.end(), '\r')) +
         " records, expected " + std::to_string(model.records));
  if (!(runDeck(deck, 0) == once)) fail("a second run differs");
  checkAgreement(deck, bytes, once, model, keep);

  const RunResult capped = runDeck(deck, cap);
  if (capped.error == err::kBufferOutOfMemory) {
    // Stopped early: what it wrote is the start of the full report.
    std::string_view part(capped.report);
    if (part.ends_with('\n')) part.remove_suffix(1);
    if (!once.report.starts_with(part)) fail("the capped report is not the start of the full one");
  } else if (!(capped == once)) {
    fail("a capped run that did not run out of memory differs");
  }
  if (const int now = lowestFreeDescriptor(); now != freeDescriptor)
    fail("a descriptor leaked: the lowest free one went from " + std::to_string(freeDescriptor) + " to " +
         std::to_string(now));
  return 0;
}
