/*
 * Runs one deck through the report layer and turns the outcome into a status number. The deck and
 * report files are opened in one of two ways: through openAsSignfound, whose RunFailure becomes
 * that error's number, or with plain open calls that return -1 on failure. A RunStamp is then
 * filled, and DeckDriver feeds DeckReader's cards to a ReportConsumer that writes through a
 * ReportWriter. The writer is closed after the run even if the run failed.
 */
#include "report_entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "base/run_error.h"
#include "base/unique_fd.h"
#include "deck/deck_driver.h"
#include "deck/deck_reader.h"
#include "report/report_consumer.h"
#include "report/report_writer.h"
#include "signfound_run/file_opening.h"

namespace {

// Blank-pads and truncates to N with no terminator: for N = 9, "1-1-00" leaves three trailing
// blanks, and a longer text keeps only its first 9 characters.
template <size_t N>
void copyStamp(std::array<char, N>& into, const char* text) {
  into.fill(' ');
  std::memcpy(into.data(), text, std::min(N, std::strlen(text)));
}

}  // namespace

namespace {

struct OpenedFiles {
  UniqueFd deck;  // a failure to close it changes no report
  int reportFd = -1;
  bool readOnly = false;
};

// Opens the deck and the report; raises signfound's error when a file
// cannot be, or when the report is the deck.
OpenedFiles openAsSignfound(const std::string& deckPath, const std::string& reportPath) {
  OpenedFiles files;
  files.deck = UniqueFd(openDeckFile(deckPath));
  const OpenedReport report = openReportFile(reportPath, reportFileExists(reportPath), identityOf(files.deck.get()));
  files.reportFd = report.fd;
  files.readOnly = report.readOnly;
  return files;
}

}  // namespace

int writeReportOfDeck(const char* deckPath, const char* reportPath, const char* dateText, const char* timeText,
                      ReportOpening opening) {
  OpenedFiles files;
  if (opening == ReportOpening::AsSignfound) {
    try {
      files = openAsSignfound(deckPath, reportPath);
    } catch (const RunFailure& failure) {
      return failure.error().number;
    }
  } else {
    files.deck = UniqueFd(::open(deckPath, O_RDONLY));
    if (!files.deck.isOpen()) return -1;
    files.reportFd = ::open(reportPath, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (files.reportFd < 0) return -1;
  }
  RunStamp stamp;
  copyStamp(stamp.dateText, dateText);
  copyStamp(stamp.timeText, timeText);
  int status = 0;
  // The units are 5 (the deck) and 6 (the report), as in signfound's run.
  ReportWriter report(files.reportFd, reportPath, files.readOnly);
  try {
    DeckReader deck(files.deck.get(), DeckSource::File, 5, deckPath);
    ReportConsumer consumer(stamp, report);
    DeckDriver::run(deck, consumer);
  } catch (const RunFailure& failure) {
    status = failure.error().number;
  } catch (const std::bad_alloc&) {
    // A failed allocation anywhere in the run reports as signfound's out-of-memory error rather
    // than escaping.
    status = err::kNoVirtualMemory;
  }
  // Closing runs even after a failure, so the lines written before the error are kept.
  try {
    report.close();
  } catch (const RunFailure& failure) {
    // The run's own error wins, and a close error is returned only when the run succeeded.
    if (status == 0) status = failure.error().number;
  }
  return status;
}
