/*
 * Runs --compare OLD NEW. It refuses two names of one file, plans the output and opens both decks.
 * A deck from a pipe is copied so that it can be read again from its start. It then opens the
 * output and hands each deck to compareDecks through a DeckOpener that rewinds to the deck's first
 * byte on every open. Whatever goes wrong, the decks are closed. A file output is committed only
 * when no trouble occurred; otherwise it is abandoned. Every trouble is reported on standard error
 * and gives the status kCompareTrouble.
 */
#include "check_run/compare_run.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "base/logical_unit.h"
#include "base/status.h"
#include "base/text_forms.h"
#include "check/compare_sinks.h"
#include "check/deck_checker.h"
#include "check/deck_compare.h"
#include "check_run/check_formats.h"
#include "check_run/deck_files.h"
#include "program_io/complaint.h"
#include "program_io/ending_signals.h"
#include "program_io/exit_status.h"
#include "program_io/fd_output.h"
#include "program_io/output_file.h"

namespace {

using namespace tool_exit;

// A deck opened once and read from its first byte at each walk.
class OpenedDeckOpener : public DeckOpener {
 public:
  // Holds references to the name and the OpenDeck, so both must outlive the opener; here they are
  // locals of the callers.
  OpenedDeckOpener(const std::string& name, const OpenDeck& deck) : name_(name), deck_(deck) {}
  std::unique_ptr<DeckReader> open() override {
    // Each open rewinds to deck.start, which lets the comparison walk a deck more than once; a
    // failed seek gives null, and compareDecks handles that.
    if (::lseek(deck_.fd, deck_.start, SEEK_SET) < 0) return nullptr;
    auto reader = std::make_unique<DeckReader>(deck_.fd, DeckSource::File, unit::kDeck, name_);
    // The same per-line cap as the checker's own walk, so both see a deck the same way.
    reader->keepAtMost(kCheckedLineBytes);
    return reader;
  }

 private:
  const std::string& name_;
  const OpenDeck& deck_;
};

CompareFormat formatOf(const CheckOptions& options) {
  const std::string_view name = options.format->name;
  // Any other name is Text; compareOptionsError has already limited a comparison to text, csv and
  // json.
  return name == "csv" ? CompareFormat::Csv : name == "json" ? CompareFormat::Json : CompareFormat::Text;
}

// Two names of one file compare nothing: said before anything is read.
bool sameDeckTwice(const std::string& older, const std::string& newer) {
  // Names that cannot be identified, for instance when they do not exist, are left for openDeck to
  // report.
  const std::optional<FileIdentity> a = deckIdentity(older), b = deckIdentity(newer);
  if (!a || !b || !(*a == *b)) return false;
  std::string what = "is the same file as OLD, ";
  appendShown(what, older);
  complain(newer, what + "; name two revisions of the deck");
  return true;
}

// Opens both decks, each readable from its start again (a pipe is copied).
bool openBoth(const CheckOptions& options, const std::optional<FileIdentity>& output, OpenDeck& older,
              OpenDeck& newer) {
  // OLD is opened first, and a failure there stops before NEW is opened; openDeck and
  // makeRereadable have already said why.
  for (int side = 0; side < 2; ++side) {
    const std::string& name = options.decks[static_cast<size_t>(side)];
    OpenDeck& deck = side == 0 ? older : newer;
    Status wrong = openDeck(name, output, deck);
    if (wrong.ok()) wrong = makeRereadable(name, "a comparison", deck);
    if (!wrong.ok()) return false;
  }
  return true;
}

int compareInto(const CheckOptions& options, OutputFile& output, OpenDeck& older, OpenDeck& newer) {
  const std::string& oldName = options.decks[0];
  const std::string& newName = options.decks[1];
  FdOutput out(output.fd());
  CompareWriter writer(out, formatOf(options), newName);
  OpenedDeckOpener oldOpener(oldName, older), newOpener(newName, newer);
  const CompareOutcome outcome = compareDecks(oldOpener, newOpener, writer);
  // On these outcomes the output is not flushed, and the caller abandons a file output, so no
  // partial comparison replaces it.
  if (outcome.status == CompareStatus::TooLarge || outcome.status == CompareStatus::Unreadable) {
    // The system's reason is added only when the outcome carries an errno.
    const std::string why = outcome.readError != 0 ? " (" + std::string(std::strerror(outcome.readError)) + ")" : "";
    complain(outcome.inNew ? newName : oldName, outcome.trouble + why);
    return kCompareTrouble;
  }
  // The flush can throw a StatusError for the output, which runDeckComparison catches.
  out.flush();
  // Any other outcome is Same or Moved, which map to diff's 0 and 1.
  return outcome.status == CompareStatus::Moved ? kCompareMoved : kCompareSame;
}

}  // namespace

int runDeckComparison(const CheckOptions& options) {
  // Checked before anything is opened or read, so no output file is touched.
  if (sameDeckTwice(options.decks[0], options.decks[1])) return kCompareTrouble;
  OutputFile output;
  if (const Status wrong = output.plan(options.outputPath); !wrong.ok()) {
    complain(output.shownName(), wrong.message());
    return kCompareTrouble;
  }
  OpenDeck older, newer;
  const auto closeBoth = [&] {
    bool ok = true;
    // ok is written last in each expression, so the second deck is still closed when the first
    // close fails.
    if (older.fd >= 0) ok = closeDeck(options.decks[0], older).ok() && ok;
    if (newer.fd >= 0) ok = closeDeck(options.decks[1], newer).ok() && ok;
    return ok;
  };
  if (!openBoth(options, output.identity(), older, newer)) {
    closeBoth();
    return kCompareTrouble;
  }
  // The signal handler learns about the output before it is opened, so an interrupted run can
  // clean it up.
  EndingSignals::describe(output, false);
  if (const Status wrong = output.open(); !wrong.ok()) {
    complain(output.shownName(), wrong.message());
    closeBoth();
    return kCompareTrouble;
  }
  int status = kCompareTrouble;
  try {
    status = compareInto(options, output, older, newer);
  } catch (const StatusError& failure) {  // the output's: the decks' reads do not throw
    complain(output.shownName(),
             failure.status().followedBy(output.toStandardOutput() ? "; what it holds is incomplete" : "").message());
    status = kCompareTrouble;
  } catch (const std::bad_alloc&) {
    complain("", "out of memory");
    status = kCompareTrouble;
  }
  // A close that fails makes the run trouble, even after a comparison that succeeded.
  if (!closeBoth()) status = kCompareTrouble;
  // Whatever reached standard output cannot be taken back, so only the status is returned.
  if (output.toStandardOutput()) return status;
  if (status != kCompareTrouble) {
    if (const Status wrong = output.commit(); !wrong.ok()) {
      complain(output.shownName(), wrong.followedBy(output.replacesTarget() ? "; it is left as it was" : "").message());
      return kCompareTrouble;
    }
    return status;
  }
  // Every trouble path that has an opened output ends here, and the target file is left as it was.
  output.abandon();
  return status;
}
