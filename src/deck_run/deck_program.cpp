#include "deck_run/deck_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/placed_message.h"
#include "base/status.h"
#include "base/unique_fd.h"
#include "deck_run/bounded_report.h"
#include "deck_run/deck_options.h"
#include "deck_run/fd_byte_source.h"
#include "deck_run/rekey_check.h"
#include "keying/deck_from_table.h"
#include "keying/deck_rekeyer.h"
#include "program_io/complaint.h"
#include "program_io/ending_signals.h"
#include "program_io/exit_status.h"
#include "program_io/fd_output.h"
#include "program_io/input_files.h"
#include "program_io/output_file.h"
#include "signfound_version.h"
#include "table/csv_reader.h"
#include "table/json_lines_reader.h"

namespace {

using namespace tool_exit;
using Code = Status::Code;

std::string shownName(const std::string& name) { return name == "-" ? "<stdin>" : name; }

struct OpenInput {
  std::string name;
  InputFile file;
};

// Writes the deck of the tables; returns 0, 1 or 2.
int writeFromTables(const DeckOptions& options, std::vector<OpenInput>& inputs, OutputStream& out,
                    BoundedReport& report, std::string& reading) {
  DeckFromTable writer(out, report, options.round);
  for (OpenInput& input : inputs) {
    reading = input.name;
    report.setName(input.name);
    FdByteSource source(input.file.fd);
    std::unique_ptr<TableRowReader> reader;
    if (tableFormatOf(options, input.name) == TableInput::Json)
      reader = std::make_unique<JsonLinesTableReader>(source);
    else
      reader = std::make_unique<CsvTableReader>(source, options.decimalMark);
    TableRow row;
    TableIssue issue;
    long bad = 0;
    for (bool reading = true; reading && !report.enough();) {
      switch (reader->next(row, issue)) {
        case TableStep::Row:
          writer.row(row);
          break;
        case TableStep::BadRow:
          report.message(PlacedMessage{Severity::Error, issue.row, issue.column, issue.message});
          ++bad;
          break;
        case TableStep::Unusable:
          report.message(PlacedMessage{Severity::Error, issue.row, issue.column, issue.message});
          ++bad;
          reading = false;
          break;
        case TableStep::End:
          reading = false;
          break;
      }
    }
    if (report.enough()) return kErrors;
    writer.tableEnded();
    if (bad > 0) return kErrors;
  }
  if (writer.errors() > 0) return kErrors;
  return writer.warnings() > 0 ? kWarnings : kClean;
}

// A failure to read the deck to re-key, thrown to the run, which says it of
// the deck (whatever the copy's own failure was).
[[noreturn]] void deckNotRead(const std::string& why) { throw StatusError(Status::failed(Code::kReadFailed, why)); }

// Re-keys the deck of `input`, checked first; returns 0, 1 or 2, and throws
// StatusError (kReadFailed) when the deck cannot be read. A deck that is
// not a regular file is copied to `copy` first, to be read twice.
int rekey(const DeckOptions& options, OpenInput& input, OutputStream& out, BoundedReport& report, UniqueFd& copy) {
  report.setName(input.name);
  int fd = input.file.fd;
  off_t start = 0;
  if (S_ISREG(input.file.info.st_mode)) {
    start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0) start = 0;
  } else {
    if (const Status copied = spoolInput(fd, copy, pipeCopyLimit()); !copied.ok()) deckNotRead(copied.message());
    fd = copy.get();
  }
  const DeckWarnings found = checkBeforeRekey(fd, input.name);
  if (found.readError != 0) deckNotRead("cannot be read to its end (" + found.readErrorText + ")");
  // Warnings about the design itself stay in view in the re-keyed deck.
  const long hidden = found.warnings - found.designWarnings;
  if (hidden > 0 && !options.keepWarnings) {
    sayWarnings(found, report);
    complain(shownName(input.name),
             "not re-keyed: the checker warns of " + std::to_string(hidden) + (hidden == 1 ? " thing" : " things") +
                 " that re-keying would hide; mend the deck, or give --keep-warnings to re-key it as "
                 "it is");
    return kErrors;
  }
  if (::lseek(fd, start, SEEK_SET) != start) throw StatusError(Status::fromErrno(Code::kReadFailed, "cannot be read again", errno));
  FdByteSource source(fd);
  const RekeyCounts counts = rekeyDeck(source, out, report);
  if (found.warnings > 0) sayWarnings(found, report);
  if (counts.errors > 0) return kErrors;
  return found.warnings > 0 ? kWarnings : kClean;
}

// One run of signfound-deck. The deck goes to the temporary file beside the
// named output, or, for standard output, a device or a pipe, to a spool file
// copied out whole at the end: either way nothing reaches the output of a
// run with an error. Every way out passes end(), which leaves the output as
// it was unless it was committed and closes each file once.
class DeckRun {
 public:
  explicit DeckRun(const DeckOptions& options) : options_(options) {}
  int run();

 private:
  bool openInputs();
  Status refuseInputAsOutput() const;
  Status openDestination(int& fd);
  int writeDeck(int fd);
  bool closeReads();
  Status deliver();
  // What went wrong elsewhere, and then that the output is not written.
  void sayNotWritten(std::string_view subject, const std::string& why) const;
  int failOutput(const Status& why);
  int end(int status);

  const DeckOptions& options_;
  OutputFile output_;
  std::vector<OpenInput> inputs_;
  std::string reading_;  // the input being read, for a failed read
  UniqueFd spool_;       // the deck for standard output, a device or a pipe
  UniqueFd copy_;        // a deck to re-key, copied to be read twice
  BoundedReport report_;
};

int DeckRun::run() {
  if (const Status wrong = output_.plan(options_.outputPath); !wrong.ok()) {
    complain(output_.shownName(), wrong.message());
    return kUnreadable;
  }
  try {
    if (!openInputs()) return end(kUnreadable);
    if (const Status wrong = refuseInputAsOutput(); !wrong.ok()) return failOutput(wrong);
    int fd = -1;
    if (const Status wrong = openDestination(fd); !wrong.ok()) return failOutput(wrong);
    const int status = writeDeck(fd);
    if (status >= kErrors) {
      complain(output_.shownName(), output_.toStandardOutput() ? "nothing written" : "not written");
      return end(status);
    }
    if (!closeReads()) return end(kUnreadable);
    if (const Status wrong = deliver(); !wrong.ok()) return failOutput(wrong);
    return end(status);
  } catch (const StatusError& failure) {
    // The output's bytes not taken, or an input not read to its end.
    if (failure.status().code() == Code::kWriteFailed) return failOutput(failure.status().followedBy("; nothing written"));
    sayNotWritten(shownName(reading_), failure.status().message());
    return end(kUnreadable);
  } catch (const std::bad_alloc&) {
    sayNotWritten("", "out of memory");
    return end(kUnreadable);
  }
}

// Opens every input before anything is written; false after saying why one
// cannot be read.
bool DeckRun::openInputs() {
  for (const std::string& name : options_.inputs) {
    OpenInput input{name, {}};
    if (const Status why = openInput(name, "is a folder, not a file", input.file); !why.ok()) {
      complain(name, why.message());
      return false;
    }
    inputs_.push_back(std::move(input));
  }
  return true;
}

// Looked at on the open inputs, through any link, /dev/stdin or
// /proc/self/fd/N, and standard output appended to an input.
Status DeckRun::refuseInputAsOutput() const {
  for (const OpenInput& input : inputs_) {
    const struct stat& info = input.file.info;
    if (output_.identity() && sameData(FileIdentity{info.st_dev, info.st_ino, info.st_mode}, *output_.identity()))
      return Status::failed(Code::kRefused, "is also an input of this run; choose another output");
  }
  return {};
}

// Opens where the deck is written while the run may still fail: the
// temporary file beside the output, or the spool file.
Status DeckRun::openDestination(int& fd) {
  EndingSignals::describe(output_, !output_.replacesTarget());
  if (output_.replacesTarget()) {
    const Status opened = output_.open();
    fd = output_.fd();
    return opened;
  }
  if (const Status wrong = openSpoolFile(spool_); !wrong.ok())
    return wrong.within("cannot be spooled to a temporary file");
  fd = spool_.get();
  return {};
}

// Writes the deck of the tables or the re-keyed deck to `fd`; returns 0, 1
// or 2 (a failed read is thrown).
int DeckRun::writeDeck(int fd) {
  FdOutput out(fd);
  int status = kClean;
  if (options_.rekey) {
    reading_ = inputs_[0].name;
    status = rekey(options_, inputs_[0], out, report_, copy_);
  } else {
    status = writeFromTables(options_, inputs_, out, report_, reading_);
  }
  if (status < kErrors) out.flush();
  return status;
}

// Closes what was read; a failed close is said, as for the checker's
// decks, and the run ends with 3.
bool DeckRun::closeReads() {
  for (OpenInput& input : inputs_) {
    if (const Status why = closeInput(input.file); !why.ok()) {
      sayNotWritten(input.name, why.message());
      return false;
    }
  }
  if (const Status why = copy_.close(); !why.ok()) {
    sayNotWritten(shownName(reading_), why.within("cannot be closed (its copy)").message());
    return false;
  }
  return true;
}

// Puts the deck in place: the spool file copied out to the output, then the
// output committed.
Status DeckRun::deliver() {
  if (spool_.isOpen()) {
    if (const Status wrong = output_.open(); !wrong.ok()) return wrong;
    EndingSignals::describe(output_, false);
    if (const Status wrong = copyFromStart(spool_.get(), output_.fd()); !wrong.ok()) return wrong;
    if (const Status wrong = spool_.close(); !wrong.ok())
      return wrong.within("cannot be written (the spool file cannot be closed)");
  }
  return output_.commit().followedBy(output_.replacesTarget() ? "; it is left as it was" : "");
}

void DeckRun::sayNotWritten(std::string_view subject, const std::string& why) const {
  complain(subject, why);
  complain(output_.shownName(), output_.toStandardOutput() ? "nothing written" : "not written");
}

// What the output could not take, said of the output.
int DeckRun::failOutput(const Status& why) {
  complain(output_.shownName(), why.message());
  return end(kUnreadable);
}

int DeckRun::end(int status) {
  (void)output_.abandon();
  for (OpenInput& input : inputs_) (void)closeInput(input.file);  // an input's close that fails loses no deck
  inputs_.clear();
  (void)spool_.close();
  (void)copy_.close();
  report_.close();
  return status;
}

}  // namespace

int runSignfoundDeck(int argc, char** argv) {
  setProgramName("signfound-deck");
  // First of all: a signal that comes at any later moment finds its handler.
  EndingSignals signals;
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedDeckOptions parsed = parseDeckOptions(arguments);
  if (!parsed.error.empty()) {
    complain("", parsed.error);
    return kUnreadable;
  }
  const DeckOptions& options = parsed.options;
  if (options.help || options.version) {
    const std::string text = options.help ? deckUsageText() : std::string("signfound-deck ") + kSignfoundVersion + "\n";
    return writeAnswer(text).ok() ? kClean : kUnreadable;
  }
  return DeckRun(options).run();
}
