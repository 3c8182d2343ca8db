#include "deck_run/deck_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/placed_message.h"
#include "base/system_calls.h"
#include "base/text_forms.h"
#include "deck_run/bounded_report.h"
#include "deck_run/deck_options.h"
#include "deck_run/fd_byte_source.h"
#include "deck_run/rekey_check.h"
#include "keying/deck_from_table.h"
#include "keying/deck_rekeyer.h"
#include "program_io/complaint.h"
#include "program_io/ending_signals.h"
#include "program_io/fd_output.h"
#include "program_io/input_files.h"
#include "program_io/output_file.h"
#include "signfound_version.h"
#include "table/csv_reader.h"
#include "table/json_lines_reader.h"

namespace {

constexpr int kStatusDone = 0;
constexpr int kStatusWarnings = 1;
constexpr int kStatusErrors = 2;
constexpr int kStatusUnreadable = 3;

std::string shownName(const std::string& name) { return name == "-" ? "<stdin>" : name; }

struct OpenInput {
  std::string name;
  InputFile file;
};

// Opens every input before anything is written; false after saying why one
// cannot be read.
bool openInputs(const std::vector<std::string>& names, std::vector<OpenInput>& inputs) {
  for (const std::string& name : names) {
    OpenInput input{name, {}};
    if (const IoStatus why = openInput(name, "is a folder, not a file", input.file); !why.ok()) {
      complain(name, why.what());
      return false;
    }
    inputs.push_back(input);
  }
  return true;
}

// An input's close that fails is not a lost deck: the output is whole.
void closeInputs(std::vector<OpenInput>& inputs) {
  for (OpenInput& input : inputs) (void)closeInput(input.file);
  inputs.clear();
}

// The deck goes to the temporary file beside the named output, or, for
// standard output, a device or a pipe, to a spool file copied out whole at
// the end: either way nothing reaches the output of a run with an error.
class DeckOnFd : public OutputStream {
 public:
  explicit DeckOnFd(int fd) : out_(fd) {}
  void write(std::string_view bytes) override { out_.write(bytes); }
  void flush() { out_.flush(); }

 private:
  FdOutput out_;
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
      reader = std::make_unique<CsvTableReader>(source);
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
    if (report.enough()) return kStatusErrors;
    writer.tableEnded();
    if (bad > 0) return kStatusErrors;
  }
  if (writer.errors() > 0) return kStatusErrors;
  return writer.warnings() > 0 ? kStatusWarnings : kStatusDone;
}

// Re-keys the deck of `input`, checked first; returns 0, 1 or 2, or -1
// after a read failure said of the deck. A deck that is not a regular file
// is copied to `spool` first, to be read twice.
int rekey(const DeckOptions& options, OpenInput& input, OutputStream& out, BoundedReport& report, int& copy) {
  report.setName(input.name);
  int fd = input.file.fd;
  off_t start = 0;
  if (S_ISREG(input.file.info.st_mode)) {
    start = ::lseek(fd, 0, SEEK_CUR);
    if (start < 0) start = 0;
  } else {
    if (const IoStatus copied = spoolInput(fd, copy, kPipeCopyLimitBytes); !copied.ok()) {
      complain(shownName(input.name), copied.what());
      return -1;
    }
    fd = copy;
  }
  const DeckWarnings found = checkBeforeRekey(fd, input.name);
  if (found.readError != 0) {
    complain(shownName(input.name), "cannot be read to its end (" + found.readErrorText + ")");
    return -1;
  }
  // Warnings about the design itself stay in view in the re-keyed deck.
  const long hidden = found.warnings - found.designWarnings;
  if (hidden > 0 && !options.keepWarnings) {
    sayWarnings(found, report);
    complain(shownName(input.name),
             "not re-keyed: the checker warns of " + std::to_string(hidden) + (hidden == 1 ? " thing" : " things") +
                 " that re-keying would hide; mend the deck, or give --keep-warnings to re-key it as "
                 "it is");
    return kStatusErrors;
  }
  if (::lseek(fd, start, SEEK_SET) != start) {
    complain(shownName(input.name), std::string("cannot be read again (") + std::strerror(errno) + ")");
    return -1;
  }
  FdByteSource source(fd);
  const RekeyCounts counts = rekeyDeck(source, out, report);
  if (found.warnings > 0) sayWarnings(found, report);
  if (counts.errors > 0) return kStatusErrors;
  return found.warnings > 0 ? kStatusWarnings : kStatusDone;
}

}  // namespace

int runSignfoundDeck(int argc, char** argv) {
  setProgramName("signfound-deck");
  // First of all: a signal that comes at any later moment finds its handler.
  EndingSignals signals;
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedDeckOptions parsed = parseDeckOptions(arguments);
  if (!parsed.error.empty()) {
    complain("", parsed.error);
    return kStatusUnreadable;
  }
  const DeckOptions& options = parsed.options;
  if (options.help || options.version) {
    const std::string text = options.help ? deckUsageText() : std::string("signfound-deck ") + kSignfoundVersion + "\n";
    return writeAnswer(text).ok() ? kStatusDone : kStatusUnreadable;
  }

  OutputFile output;
  if (const IoStatus wrong = output.plan(options.outputPath); !wrong.ok()) {
    complain(output.shownName(), wrong.what());
    return kStatusUnreadable;
  }
  const std::string& outputName = output.shownName();
  const char* const leftAlone = output.toStandardOutput() ? "nothing written" : "not written";
  std::vector<OpenInput> inputs;
  std::string reading;  // the input being read, for a failed read
  int spool = -1;
  int copy = -1;  // a deck to re-key, copied to be read twice
  BoundedReport report;
  // Every way out: the output as it was, each file closed once, the count
  // of the messages not shown.
  const auto endWith = [&](int ending) {
    output.abandon();
    closeInputs(inputs);
    for (int* fd : {&spool, &copy}) {
      if (*fd >= 0) systemCalls().close(*fd);
      *fd = -1;
    }
    report.close();
    return ending;
  };
  // What the output could not take, said of the output.
  const auto failOutput = [&](const IoStatus& why) {
    complain(outputName, why.what());
    return endWith(kStatusUnreadable);
  };
  // What went wrong elsewhere, and then that the output is not written.
  const auto failBefore = [&](std::string_view subject, const std::string& why) {
    complain(subject, why);
    complain(outputName, leftAlone);
    return endWith(kStatusUnreadable);
  };
  int status = kStatusDone;
  try {
    if (!openInputs(options.inputs, inputs)) return endWith(kStatusUnreadable);
    // Looked at on the open inputs, through any link, /dev/stdin or
    // /proc/self/fd/N, and standard output appended to an input.
    for (const OpenInput& input : inputs) {
      const struct stat& info = input.file.info;
      if (output.identity() && sameData(FileIdentity{info.st_dev, info.st_ino, info.st_mode}, *output.identity()))
        return failOutput(IoStatus::failed("is also an input of this run; choose another output"));
    }
    EndingSignals::describe(output, !output.replacesTarget());
    int fd = -1;
    if (output.replacesTarget()) {
      if (const IoStatus wrong = output.open(); !wrong.ok()) return failOutput(wrong);
      fd = output.fd();
    } else {
      if (const IoStatus wrong = openSpoolFile(spool); !wrong.ok())
        return failOutput(IoStatus::failed("cannot be spooled to a temporary file (" + wrong.what() + ")"));
      fd = spool;
    }
    try {
      DeckOnFd out(fd);
      if (options.rekey) {
        reading = inputs[0].name;
        status = rekey(options, inputs[0], out, report, copy);
        if (status < 0) {
          complain(outputName, leftAlone);
          return endWith(kStatusUnreadable);
        }
      } else {
        status = writeFromTables(options, inputs, out, report, reading);
      }
      if (status < kStatusErrors) out.flush();
    } catch (const OutputFailure& failure) {
      return failOutput(IoStatus::failed(std::string("cannot be written (") + failure.what() + "); nothing written"));
    }
    if (status >= kStatusErrors) {
      complain(outputName, leftAlone);
      return endWith(status);
    }
    // A failed close is said, as for the checker's decks: the run ends with 3.
    for (OpenInput& input : inputs)
      if (const IoStatus why = closeInput(input.file); !why.ok()) return failBefore(input.name, why.what());
    if (copy >= 0) {
      const int closed = systemCalls().close(copy);
      copy = -1;
      if (closed != 0 && errno != EINTR)
        return failBefore(shownName(reading), IoStatus::failedWithErrno("cannot be closed (its copy)").what());
    }
    if (spool >= 0) {
      if (const IoStatus wrong = output.open(); !wrong.ok()) return failOutput(wrong);
      EndingSignals::describe(output, false);
      if (const IoStatus wrong = copyFromStart(spool, output.fd()); !wrong.ok()) return failOutput(wrong);
      const int closed = systemCalls().close(spool);
      spool = -1;
      if (closed != 0 && errno != EINTR)
        return failOutput(IoStatus::failedWithErrno("cannot be written (the spool file cannot be closed)"));
    }
    if (const IoStatus wrong = output.commit(); !wrong.ok())
      return failOutput(wrong.followedBy(output.replacesTarget() ? "; it is left as it was" : ""));
  } catch (const SourceFailure& failure) {
    return failBefore(shownName(reading),
                      std::string("cannot be read to its end (") + std::strerror(failure.number) + ")");
  } catch (const std::bad_alloc&) {
    return failBefore("", "out of memory");
  }
  return endWith(status);
}
