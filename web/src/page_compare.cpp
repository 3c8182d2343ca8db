/*
 * Turns the library's comparison of two deck files into one JSON string. FileOpener hands
 * collectComparison a new DeckReader at each open(), rewinding its single descriptor each time, so
 * either deck can be walked more than once. appendChange writes each change, with appendResult
 * writing its old and new results. Only the first changesKept changes are written, but "count"
 * gives them all.
 */
#include "page_compare.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "base/decimal_numbers.h"
#include "base/logical_unit.h"
#include "base/unique_fd.h"
#include "check/compare_sinks.h"
#include "check/deck_checker.h"
#include "check/deck_compare.h"
#include "check/table_sinks.h"

namespace {

// A deck file of the module's memory, read from its first byte at each walk.
class FileOpener : public DeckOpener {
 public:
  // The file is opened here. A failed open is not reported until open() returns nullptr.
  FileOpener(const char* path, std::string_view name) : fd_(::open(path, O_RDONLY)), name_(name) {}
  std::unique_ptr<DeckReader> open() override {
    // Seeking back to byte 0 makes each walk start from the beginning; null is returned when the
    // file never opened or the seek fails.
    if (!fd_.isOpen() || ::lseek(fd_.get(), 0, SEEK_SET) < 0) return nullptr;
    auto reader = std::make_unique<DeckReader>(fd_.get(), DeckSource::File, unit::kDeck, name_);
    reader->keepAtMost(kCheckedLineBytes);
    return reader;
  }

 private:
  UniqueFd fd_;
  std::string name_;
};

void appendResult(std::string& out, const ResultView& result) {
  out += "{\"present\":";
  out += result.present ? "true" : "false";
  out += ",\"solved\":";
  out += result.solved ? "true" : "false";
  for (const auto& [key, value] :
       {std::pair{"depth", result.depth}, {"flange", result.flange}, {"base", result.base}}) {
    out += ",\"";
    out += key;
    out += "\":";
    // The three numbers are empty strings unless the result was solved, and "words" is empty
    // unless a result is present.
    appendJsonString(out, result.solved ? shortestDecimal(value) : std::string());
  }
  out += ",\"words\":";
  appendJsonString(out, result.present ? resultWords(result) : std::string());
  out += '}';
}

void appendChange(std::string& out, const DeckChange& change) {
  out += "{\"kind\":";
  appendJsonString(out, changeKindName(change.kind));
  out += ",\"oldLine\":" + std::to_string(change.oldLine) + ",\"newLine\":" + std::to_string(change.newLine);
  out += ",\"problem\":";
  appendJsonString(out, change.problem);
  out += ",\"sign\":" + std::to_string(change.sign) + ",\"what\":";
  appendJsonString(out, change.what);
  out += ",\"moved\":";
  out += change.moved ? "true" : "false";
  out += ",\"old\":";
  appendResult(out, change.oldResult);
  out += ",\"new\":";
  appendResult(out, change.newResult);
  out += '}';
}

}  // namespace

std::string compareDecksForPage(const char* oldPath, std::string_view oldName, const char* newPath,
                                std::string_view newName, long changesKept) {
  FileOpener older(oldPath, oldName), newer(newPath, newName);
  const DeckComparison comparison = collectComparison(older, newer);
  const CompareOutcome& outcome = comparison.outcome;
  // TooLarge and Unreadable give "trouble", Moved gives "moved", and every other status gives
  // "same".
  const bool trouble = outcome.status == CompareStatus::TooLarge || outcome.status == CompareStatus::Unreadable;
  std::string out = "{\"status\":";
  appendJsonString(out, trouble ? "trouble" : outcome.status == CompareStatus::Moved ? "moved" : "same");
  out += ",\"trouble\":";
  appendJsonString(out, outcome.trouble);
  out += ",\"inNew\":";
  out += outcome.inNew ? "true" : "false";
  out += ",\"count\":" + std::to_string(comparison.changes.size()) + ",\"changes\":[";
  long kept = 0;
  for (const DeckChange& change : comparison.changes) {
    // With changesKept 2 and five changes, two are written and the loop stops at the third, while
    // "count" still says 5. A changesKept of 0 or less writes an empty array.
    if (kept++ >= changesKept) break;
    if (kept > 1) out += ',';
    appendChange(out, change);
  }
  out += "]}";
  return out;
}
