#include "signfound_run/start_up.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "deck/card_reads.h"
#include "base/system_calls.h"
#include "signfound_run/console_output.h"
#include "signfound_run/file_names.h"
#include "signfound_run/file_opening.h"
#include "base/logical_unit.h"
#include "signfound_run/run_end.h"
#include "base/run_error.h"
#include "base/unique_fd.h"
#include "signfound_run/unit_lock.h"
#include "signfound_run/unit_registry.h"

namespace {

constexpr std::string_view kInputPrompt = " ENTER INPUT FILE NAME: ";
constexpr std::string_view kOutputPrompt = " ENTER OUTPUT FILE NAME:";
constexpr std::string_view kExistsText = "OUTPUT FILE ALREADY EXISTS. ";
constexpr std::string_view kDeleteQuestion = " DO YOU WISH TO DELETE IT [DEFAULT IS N]? (Y/N) ";
constexpr std::string_view kExitingLine = " EXITING PROGRAM\n";

// The deck identity, so that the report is never the deck by another name.
FileIdentity& deckIdentity() {
  static FileIdentity identity;
  return identity;
}

std::string consoleInName() { return std::string(unit::kConsoleInName); }

// Reads one answer after its prompt. A terminal echoes the Enter that ends
// the prompt's line; from a file or a pipe nothing is echoed, so the line is
// ended here to keep the console text readable.
std::string readAnswer(DeckReader& console, bool endLineAfterAnswer) {
  std::string answer = readNameLine(console);
  if (endLineAfterAnswer) writeConsoleRecord(unit::kReport, "\n");
  return answer;
}

}  // namespace

TypedFileNames askFileNames() {
  // Units 5 and 6 are the console until this returns, then released together.
  DeckReader console(STDIN_FILENO, DeckSource::Console, unit::kDeck, consoleInName());
  bool endLineAfterAnswer = !consoleInputIsTerminal();
  TypedFileNames names;
  writeConsoleRecord(unit::kReport, kInputPrompt);
  names.inputName = readAnswer(console, endLineAfterAnswer);
  writeConsoleRecord(unit::kReport, kOutputPrompt);
  names.outputName = readAnswer(console, endLineAfterAnswer);
  return names;
}

bool confirmOverwrite() {
  std::string question = " ";
  question += kExistsText;
  question += kDeleteQuestion;
  question += '\n';
  writeConsoleRecord(unit::kConsoleMessage, question);
  DeckReader console(STDIN_FILENO, DeckSource::Console, unit::kConsoleReply, consoleInName());
  char reply = readReply(console);
  return reply == 'Y' || reply == 'y';
}

DeckReader* openDeck(const std::string& path) {
  static std::optional<DeckReader> deck;
  const int fd = openDeckFile(path);
  // The registry closes each unit once, at the end of the run: the closer
  // takes the descriptor over then, and nothing closes it before.
  connectUnit(unit::kDeck, [fd, path] {
    if (!UniqueFd(fd).close().ok()) raiseRunError(err::kCloseError, unit::kDeck, path);
  });
  deckIdentity() = identityOf(fd);
  deck.emplace(fd, DeckSource::File, unit::kDeck, path);
  return &*deck;
}

ReportWriter* openReport(const std::string& path, bool existing) {
  static std::optional<ReportWriter> report;
  OpenedReport opened = openReportFile(path, existing, deckIdentity());
  report.emplace(opened.fd, path, opened.readOnly, &unitLock());
  ReportWriter* writer = &*report;
  connectUnit(unit::kReport, [writer] { writer->close(); });
  return writer;
}

OpenRun startRun() {
  OpenRun run{};
  run.stamp = takeRunStamp();
  TypedFileNames typed = askFileNames();
  std::string inputPath = absoluteFileName(typed.inputName);
  std::string outputPath = absoluteFileName(typed.outputName);
  run.deck = openDeck(inputPath);
  bool existing = reportFileExists(outputPath);
  if (existing && !confirmOverwrite()) {
    writeConsoleRecord(unit::kConsoleMessage, kExitingLine);
    stopRun();
  }
  run.report = openReport(outputPath, existing);
  return run;
}
