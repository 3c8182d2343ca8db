#include "report_entry.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "base/run_error.h"
#include "deck/deck_driver.h"
#include "deck/deck_reader.h"
#include "report/report_consumer.h"
#include "report/report_writer.h"

namespace {

template <size_t N>
void copyStamp(std::array<char, N>& into, const char* text) {
  into.fill(' ');
  std::memcpy(into.data(), text, std::min(N, std::strlen(text)));
}

}  // namespace

int writeReportOfDeck(const char* deckPath, const char* reportPath, const char* dateText, const char* timeText) {
  const int deckFd = ::open(deckPath, O_RDONLY);
  if (deckFd < 0) return -1;
  const int reportFd = ::open(reportPath, O_RDWR | O_CREAT | O_TRUNC, 0644);
  if (reportFd < 0) {
    ::close(deckFd);
    return -1;
  }
  RunStamp stamp;
  copyStamp(stamp.dateText, dateText);
  copyStamp(stamp.timeText, timeText);
  int status = 0;
  // The units are 5 (the deck) and 6 (the report), as in signfound's run.
  ReportWriter report(reportFd, reportPath, false);
  try {
    DeckReader deck(deckFd, DeckSource::File, 5, deckPath);
    ReportConsumer consumer(stamp, report);
    DeckDriver::run(deck, consumer);
  } catch (const RunFailure& failure) {
    status = failure.error().number;
  } catch (const std::bad_alloc&) {
    status = err::kNoVirtualMemory;
  }
  try {
    report.close();
  } catch (const RunFailure& failure) {
    if (status == 0) status = failure.error().number;
  }
  ::close(deckFd);
  return status;
}
