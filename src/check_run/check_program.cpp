#include "check_run/check_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/logical_unit.h"
#include "base/run_error.h"
#include "check/deck_checker.h"
#include "check/deck_walk.h"
#include "sheet/sheet_preview.h"
#include "base/text_forms.h"
#include "check_run/check_formats.h"
#include "check_run/check_options.h"
#include "check_run/compare_run.h"
#include "check_run/deck_files.h"
#include "deck/deck_reader.h"
#include "program_io/complaint.h"
#include "program_io/ending_signals.h"
#include "program_io/fd_output.h"
#include "program_io/local_time.h"
#include "program_io/output_file.h"
#include "signfound_version.h"

namespace {

constexpr int kStatusClean = 0;
constexpr int kStatusWarnings = 1;
constexpr int kStatusErrors = 2;
constexpr int kStatusUnreadable = 3;

// Standard error as a stream for the tables' diagnostics; a failure to write
// there is not the run's.
class ErrorStream : public OutputStream {
 public:
  void write(std::string_view bytes) override { writeAll(STDERR_FILENO, bytes); }
};

// How a walk of a deck ended: the checker's summary, and the errno of a read
// that failed, also one after the place where signfound stops, which the
// summary does not tell (0: none).
struct DeckWalk {
  DeckSummary summary;
  int readError = 0;
};

// Walks the deck from its start into `sink`.
DeckWalk walkDeck(const std::string& name, const OpenDeck& deck, CheckSink& sink) {
  DeckWalk walk;
  if (::lseek(deck.fd, deck.start, SEEK_SET) < 0 && errno != ESPIPE) {
    walk.summary.endsNormally = false;
    walk.summary.errorNumber = err::kReadError;
    walk.summary.errorText = std::strerror(errno);
    return walk;
  }
  DeckReader reader(deck.fd, DeckSource::File, unit::kDeck, name);
  reader.keepAtMost(kCheckedLineBytes);
  walk.summary = walkDeckInto(reader, DeckInfo{name, deck.size, deck.modified}, sink);
  walk.readError = reader.readErrorNumber();
  return walk;
}

// A deck not read to its end, wherever the read failed, is said and is 3:
// what was made of it cannot stand.
int deckStatus(const std::string& name, const DeckWalk& walk) {
  const DeckSummary& summary = walk.summary;
  if (summary.errorNumber == err::kReadError || summary.errorNumber == err::kBufferOutOfMemory) {
    complain(name, "cannot be read to its end (" + summary.errorText + ")");
    return kStatusUnreadable;
  }
  if (walk.readError != 0) {
    complain(name, std::string("cannot be read to its end (") + std::strerror(walk.readError) + ")");
    return kStatusUnreadable;
  }
  if (summary.errors > 0) return kStatusErrors;
  if (summary.warnings > 0) return kStatusWarnings;
  return kStatusClean;
}

// Checks one deck; returns its status. A sink that wants a preview gets a
// first walk of the deck before its own, so a deck read from a pipe is first
// copied to be walked twice.
int checkDeck(const std::string& name, CheckSink& sink, const std::optional<FileIdentity>& output,
              LineRange shown) {
  OpenDeck deck;
  IoStatus wrong = openDeck(name, output, deck);
  if (wrong.ok() && sink.wantsPreview()) wrong = makeRereadable(name, deck);
  if (!wrong.ok()) {
    closeDeck(name, deck);
    sink.deckNotRead(name, wrong.what());
    return kStatusUnreadable;
  }
  PreviewSink preview(shown);  // the sink keeps what it is shown of it until the deck is finished
  if (sink.wantsPreview()) {
    if (deckStatus(name, walkDeck(name, deck, preview)) == kStatusUnreadable) {
      closeDeck(name, deck);
      sink.deckNotRead(name, "cannot be read to its end");
      return kStatusUnreadable;
    }
    sink.previewFinished(preview.preview());
  }
  int status = deckStatus(name, walkDeck(name, deck, sink));
  if (!closeDeck(name, deck).ok()) status = kStatusUnreadable;
  if (!sink.matchedPreview()) {
    complain(name, "changed while the sheet was made; the sheet's summary does not match its cards");
    status = kStatusUnreadable;
  }
  return status;
}

}  // namespace

int runSignfoundCheck(int argc, char** argv) {
  setProgramName("signfound-check");
  // First of all: a signal that comes at any later moment finds its handler.
  EndingSignals signals;
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedOptions parsed = parseCheckOptions(arguments);
  if (!parsed.error.empty()) {
    complain("", parsed.error);
    // A comparison's trouble is 2, as diff's.
    return parsed.options.compare ? kCompareTrouble : kStatusUnreadable;
  }
  const CheckOptions& options = parsed.options;
  if (options.help || options.version) {
    const std::string text =
        options.help ? checkUsageText() : std::string("signfound-check ") + kSignfoundVersion + "\n";
    return writeAnswer(text).ok() ? kStatusClean : kStatusUnreadable;
  }

  if (options.compare) return runDeckComparison(options);

  OutputFile output;
  if (const IoStatus wrong = output.plan(options.outputPath); !wrong.ok()) {
    complain(output.shownName(), wrong.what());
    return kStatusUnreadable;
  }
  // Before anything is written: no deck may be the output, by any name.
  if (output.identity()) {
    for (const std::string& deck : options.decks) {
      const std::optional<FileIdentity> identity = deckIdentity(deck);
      if (!identity || !sameData(*identity, *output.identity())) continue;
      if (output.toStandardOutput()) {
        std::string what = "is also the deck ";
        appendShown(what, deck);
        complain(output.shownName(), what + "; the deck is left as it is (write the output to another file)");
      } else {
        complain(output.shownName(), "is also a deck to check; choose another output file");
      }
      return kStatusUnreadable;
    }
  }
  EndingSignals::describe(output, false);
  if (const IoStatus wrong = output.open(); !wrong.ok()) {
    complain(output.shownName(), wrong.what());
    return kStatusUnreadable;
  }

  int status = kStatusClean;
  bool written = false;
  try {
    FdOutput out(output.fd());
    const std::string madeAt = localTimeText(std::time(nullptr));
    ErrorStream errors;
    std::unique_ptr<CheckSink> sink =
        options.format->makeSink(out, errors, options, RunStampText{kSignfoundVersion, madeAt});
    sink->runStarted(options.decks);
    for (const std::string& deck : options.decks)
      status = std::max(status, checkDeck(deck, *sink, output.identity(), options.lines));
    sink->runFinished();
    out.flush();
    written = true;
  } catch (const OutputFailure& failure) {
    complain(output.shownName(), std::string("cannot be written (") + failure.what() + ")" +
                                     (output.toStandardOutput() ? "; what it holds is incomplete" : ""));
    status = kStatusUnreadable;
  } catch (const std::bad_alloc&) {
    complain("", "out of memory");
    status = kStatusUnreadable;
  }
  if (output.toStandardOutput()) return status;
  // A file is replaced only by an output that holds every deck whole.
  if (written && status < kStatusUnreadable) {
    if (const IoStatus wrong = output.commit(); !wrong.ok()) {
      complain(output.shownName(), wrong.followedBy(output.replacesTarget() ? "; it is left as it was" : "").what());
      status = kStatusUnreadable;
    }
    return status;
  }
  const IoStatus wrong = output.abandon();
  if (output.replacesTarget()) {
    complain(output.shownName(), written ? "not replaced, as a deck could not be read; it is left as it was"
                                         : "not replaced; it is left as it was");
  } else if (!wrong.ok()) {
    complain(output.shownName(), wrong.what());
  }
  return kStatusUnreadable;
}
