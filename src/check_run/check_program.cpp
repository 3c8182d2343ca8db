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
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/logical_unit.h"
#include "base/run_error.h"
#include "base/status.h"
#include "check/deck_checker.h"
#include "check/deck_walk.h"
#include "sheet/sheet_preview.h"
#include "base/text_forms.h"
#include "check_run/check_formats.h"
#include "check_run/check_options.h"
#include "check_run/compare_run.h"
#include "check_run/deck_files.h"
#include "check_run/run_manifest.h"
#include "deck/deck_reader.h"
#include "program_io/complaint.h"
#include "program_io/exit_status.h"
#include "program_io/ending_signals.h"
#include "program_io/fd_output.h"
#include "program_io/local_time.h"
#include "program_io/output_file.h"
#include "signfound_version.h"

namespace {

using namespace tool_exit;

// Standard error as a stream for the tables' diagnostics; a failure to write
// there is not the run's.
class ErrorStream : public OutputStream {
 public:
  void write(std::string_view bytes) override { (void)writeAll(STDERR_FILENO, bytes); }
};

// How a walk of a deck ended: the checker's summary, and a read that failed,
// also one after the place where signfound stops, which the summary does not
// tell.
struct DeckWalk {
  DeckSummary summary;
  Status read;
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
  walk.summary = walkDeckInto(reader, DeckInfo{name, deck.size, deck.modified, deck.sha256}, sink);
  if (const int error = reader.readErrorNumber(); error != 0)
    walk.read = Status::fromErrno(Status::Code::kReadFailed, "cannot be read to its end", error);
  return walk;
}

// A deck not read to its end, wherever the read failed, is said and is 3:
// what was made of it cannot stand.
int deckStatus(const std::string& name, const DeckWalk& walk) {
  const DeckSummary& summary = walk.summary;
  if (summary.errorNumber == err::kReadError || summary.errorNumber == err::kBufferOutOfMemory) {
    complain(name, "cannot be read to its end (" + summary.errorText + ")");
    return kUnreadable;
  }
  if (!walk.read.ok()) {
    complain(name, walk.read.message());
    return kUnreadable;
  }
  if (summary.errors > 0) return kErrors;
  if (summary.warnings > 0) return kWarnings;
  return kClean;
}

// Checks one deck; returns its status. A sink that wants a preview gets a
// first walk of the deck before its own, so a deck read from a pipe is first
// copied to be walked twice. `record`, for a manifest: what the deck was.
int checkDeck(const std::string& name, CheckSink& sink, const std::optional<FileIdentity>& output,
              LineRange shown, ManifestDeck* record) {
  OpenDeck deck;
  Status wrong = openDeck(name, output, deck);
  // The sheet and the manifest name the deck by the hash of the bytes walked.
  const bool hashed = sink.wantsPreview() || record != nullptr;
  const char* copier = sink.wantsPreview() ? "the sheet" : "the manifest";
  if (wrong.ok() && hashed) wrong = makeRereadable(name, copier, deck);
  if (wrong.ok() && hashed) wrong = hashDeck(name, deck);
  if (record != nullptr) *record = {name, deck.size, deck.sha256, kUnreadable};
  if (!wrong.ok()) {
    closeDeck(name, deck);
    sink.deckNotRead(name, wrong.message());
    return kUnreadable;
  }
  PreviewSink preview(shown);  // the sink keeps what it is shown of it until the deck is finished
  if (sink.wantsPreview()) {
    if (deckStatus(name, walkDeck(name, deck, preview)) == kUnreadable) {
      closeDeck(name, deck);
      sink.deckNotRead(name, "cannot be read to its end");
      return kUnreadable;
    }
    sink.previewFinished(preview.preview());
  }
  int status = deckStatus(name, walkDeck(name, deck, sink));
  if (!closeDeck(name, deck).ok()) status = kUnreadable;
  if (!sink.matchedPreview()) {
    complain(name, "changed while the sheet was made; the sheet's summary does not match its cards");
    status = kUnreadable;
  }
  if (record != nullptr) record->status = status;
  return status;
}

// Plans and opens the output, once no deck is it by any name; false after
// saying why it cannot be written.
bool openOutput(const CheckOptions& options, OutputFile& output) {
  if (const Status wrong = output.plan(options.outputPath); !wrong.ok()) {
    complain(output.shownName(), wrong.message());
    return false;
  }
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
      return false;
    }
  }
  EndingSignals::describe(output, false);
  if (const Status wrong = output.open(); !wrong.ok()) {
    complain(output.shownName(), wrong.message());
    return false;
  }
  return true;
}

// What checking the decks into the output gave: the worst status, and
// whether every byte reached the output.
struct CheckedRun {
  int status = kClean;
  bool written = false;
  std::string madeAt;
  std::vector<ManifestDeck> decks;  // with --manifest
};

CheckedRun checkDecks(const CheckOptions& options, const OutputFile& output) {
  CheckedRun run;
  try {
    FdOutput out(output.fd());
    run.madeAt = localTimeText(std::time(nullptr));
    ErrorStream errors;
    std::unique_ptr<CheckSink> sink =
        options.format->makeSink(out, errors, options, RunStampText{kSignfoundVersion, run.madeAt});
    sink->runStarted(options.decks);
    const bool manifest = !options.manifestPath.empty();
    if (manifest) run.decks.resize(options.decks.size());
    for (size_t i = 0; i < options.decks.size(); ++i)
      run.status = std::max(run.status, checkDeck(options.decks[i], *sink, output.identity(), options.lines,
                                                  manifest ? &run.decks[i] : nullptr));
    sink->runFinished();
    out.flush();
    run.written = true;
  } catch (const StatusError& failure) {  // the output's: the decks' reads do not throw
    complain(output.shownName(),
             failure.status().followedBy(output.toStandardOutput() ? "; what it holds is incomplete" : "").message());
    run.status = kUnreadable;
  } catch (const std::bad_alloc&) {
    complain("", "out of memory");
    run.status = kUnreadable;
  }
  return run;
}

// A file is replaced only by an output that holds every deck whole; else it
// is left as it was, and the run ends with 3.
int finishOutput(OutputFile& output, const CheckedRun& run) {
  if (output.toStandardOutput()) return run.status;
  if (run.written && run.status < kUnreadable) {
    if (const Status wrong = output.commit(); !wrong.ok()) {
      complain(output.shownName(),
               wrong.followedBy(output.replacesTarget() ? "; it is left as it was" : "").message());
      return kUnreadable;
    }
    return run.status;
  }
  const Status wrong = output.abandon();
  if (output.replacesTarget()) {
    complain(output.shownName(), run.written ? "not replaced, as a deck could not be read; it is left as it was"
                                             : "not replaced; it is left as it was");
  } else if (!wrong.ok()) {
    complain(output.shownName(), wrong.message());
  }
  return kUnreadable;
}

// Plans the manifest's file: neither a deck nor the output; false after
// saying why.
bool planManifest(const CheckOptions& options, const OutputFile& output, OutputFile& manifest) {
  if (const Status wrong = manifest.plan(options.manifestPath); !wrong.ok()) {
    complain(options.manifestPath, wrong.message());
    return false;
  }
  const std::optional<FileIdentity>& identity = manifest.identity();
  // Two names of one file not yet made are one path once made absolute.
  const auto path = [](const std::string& name) { return std::filesystem::absolute(name).lexically_normal(); };
  const bool samePath = !options.outputPath.empty() && path(options.manifestPath) == path(options.outputPath);
  const bool isOutput = samePath || manifest.toStandardOutput() ||
                        (identity && output.identity() && *identity == *output.identity());
  if (isOutput) {
    complain(manifest.shownName(), "is also the output; write the manifest to a file of its own");
    return false;
  }
  for (const std::string& deck : options.decks) {
    const std::optional<FileIdentity> deckFile = deckIdentity(deck);
    if (identity && deckFile && sameData(*deckFile, *identity)) {
      complain(manifest.shownName(), "is also a deck to check; choose another manifest file");
      return false;
    }
  }
  return true;
}

// Writes the manifest of a run whose every deck was read and whose output
// stands; else leaves its file as it was. Returns the run's status.
int writeManifest(const CheckOptions& options, OutputFile& manifest, const CheckedRun& run, int status) {
  if (status >= kUnreadable) {
    complain(manifest.shownName(), "not written, as the output does not stand; it is left as it was");
    return status;
  }
  const RunManifest contents{kSignfoundVersion, run.madeAt, std::string(options.format->name), rerunCommand(options),
                             run.decks};
  Status wrong = manifest.open();
  if (wrong.ok()) wrong = writeAll(manifest.fd(), manifestJson(contents));
  if (wrong.ok()) wrong = manifest.commit();
  if (wrong.ok()) return status;
  (void)manifest.abandon();
  complain(manifest.shownName(), wrong.followedBy("; it is left as it was").message());
  return kUnreadable;
}

}  // namespace

int runSignfoundCheck(int argc, char** argv) {
  setProgramName("signfound-check");
  // First of all: a signal that comes at any later moment finds its handler.
  EndingSignals signals;
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedOptions parsed = parseCheckOptions(arguments);
  if (!parsed.error.empty()) {
    complain("", parsed.error);
    // A comparison's trouble is 2, as diff's.
    return parsed.options.compare ? kCompareTrouble : kUnreadable;
  }
  const CheckOptions& options = parsed.options;
  if (options.help || options.version) {
    const std::string text =
        options.help ? checkUsageText() : std::string("signfound-check ") + kSignfoundVersion + "\n";
    return writeAnswer(text).ok() ? kClean : kUnreadable;
  }
  if (options.compare) return runDeckComparison(options);

  OutputFile output, manifest;
  if (!openOutput(options, output)) return kUnreadable;
  if (!options.manifestPath.empty() && !planManifest(options, output, manifest)) {
    (void)output.abandon();
    return kUnreadable;
  }
  const CheckedRun run = checkDecks(options, output);
  const int status = finishOutput(output, run);
  return options.manifestPath.empty() ? status : writeManifest(options, manifest, run, status);
}
