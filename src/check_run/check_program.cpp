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
#include <string>
#include <vector>

#include "base/logical_unit.h"
#include "base/run_error.h"
#include "check/deck_walk.h"
#include "check/sheet/sheet_preview.h"
#include "check/text_forms.h"
#include "check_run/check_formats.h"
#include "check_run/check_options.h"
#include "check_run/fd_output.h"
#include "deck/deck_reader.h"
#include "signfound_version.h"

namespace {

constexpr int kStatusClean = 0;
constexpr int kStatusWarnings = 1;
constexpr int kStatusErrors = 2;
constexpr int kStatusUnreadable = 3;

// One line on standard error, every byte of a name shown safely.
void complain(std::string_view subject, std::string_view what) {
  std::string line = "signfound-check: ";
  if (!subject.empty()) {
    appendShown(line, subject);
    line += ": ";
  }
  line += what;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string localTimeText(time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {};
  char text[64];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return std::string(text, length);
}

// Standard error as a stream for the tables' diagnostics; a failure to write
// there is not the run's.
class ErrorStream : public OutputStream {
 public:
  void write(std::string_view bytes) override { std::fwrite(bytes.data(), 1, bytes.size(), stderr); }
};

// A deck opened for checking, and what the sheet says it was made from.
struct OpenDeck {
  int fd = -1;
  bool owned = false;  // opened here (not standard input), or a spool file
  off_t start = 0;     // where its first byte is, for a second walk
  std::string modified;
  long long size = -1;
};

void closeDeck(OpenDeck& deck) {
  if (deck.owned && deck.fd >= 0) ::close(deck.fd);
  deck.fd = -1;
}

// Opens a deck and checks that it is one; returns what is wrong otherwise,
// after saying it on standard error. `output` is the output file, which
// must not be the deck.
std::string openDeck(const std::string& name, const struct stat* output, OpenDeck& deck) {
  const bool standardInput = name == "-";
  deck.fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  deck.owned = !standardInput;
  if (deck.fd < 0) {
    const std::string why = std::strerror(errno);
    complain(name, why);
    return why;
  }
  struct stat info {};
  if (::fstat(deck.fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    const std::string why = S_ISDIR(info.st_mode) ? "is a folder, not a deck" : std::strerror(errno);
    complain(name, why);
    closeDeck(deck);
    return why;
  }
  if (output != nullptr && info.st_dev == output->st_dev && info.st_ino == output->st_ino && S_ISREG(info.st_mode)) {
    const std::string why = "is also the output file; the deck is left as it is";
    complain(name, why);
    closeDeck(deck);
    return why;
  }
  if (S_ISREG(info.st_mode)) {
    deck.modified = localTimeText(info.st_mtime);
    deck.size = static_cast<long long>(info.st_size);
    const off_t at = ::lseek(deck.fd, 0, SEEK_CUR);
    deck.start = at < 0 ? 0 : at;
  }
  return {};
}

// Makes the deck one that can be walked a second time: a regular file is;
// a pipe or a terminal is first copied into an unnamed temporary file, which
// then stands for it. Returns what went wrong, after saying it.
std::string makeRereadable(const std::string& name, OpenDeck& deck) {
  struct stat info {};
  if (::fstat(deck.fd, &info) == 0 && S_ISREG(info.st_mode)) return {};
  const char* folder = std::getenv("TMPDIR");
  int spool = ::open(folder != nullptr && *folder != '\0' ? folder : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  std::FILE* fallback = nullptr;
  if (spool < 0 && (fallback = std::tmpfile()) != nullptr) spool = ::dup(::fileno(fallback));
  if (fallback != nullptr) std::fclose(fallback);
  if (spool < 0) {
    const std::string why = std::string("cannot be copied to a temporary file: ") + std::strerror(errno);
    complain(name, why);
    return why;
  }
  std::vector<char> block(DeckReader::kBlockSize);
  long long total = 0;
  for (;;) {
    const ssize_t got = ::read(deck.fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const std::string why = std::string("cannot be read to its end (") + std::strerror(errno) + ")";
      complain(name, why);
      ::close(spool);
      return why;
    }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(spool, block.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        const std::string why = std::string("cannot be copied to a temporary file: ") + std::strerror(errno);
        complain(name, why);
        ::close(spool);
        return why;
      }
      done += put;
    }
    total += got;
  }
  closeDeck(deck);
  deck.fd = spool;
  deck.owned = true;
  deck.start = 0;
  deck.size = total;
  return {};
}

// Walks the deck from its start into `sink`; returns the checker's summary.
DeckSummary walkDeck(const std::string& name, const OpenDeck& deck, CheckSink& sink) {
  if (::lseek(deck.fd, deck.start, SEEK_SET) < 0 && errno != ESPIPE) {
    DeckSummary failed;
    failed.endsNormally = false;
    failed.errorNumber = err::kReadError;
    failed.errorText = std::strerror(errno);
    return failed;
  }
  DeckReader reader(deck.fd, DeckSource::File, unit::kDeck, name);
  return walkDeckInto(reader, DeckInfo{name, deck.size, deck.modified}, sink);
}

int deckStatus(const std::string& name, const DeckSummary& summary) {
  if (summary.errorNumber == err::kReadError || summary.errorNumber == err::kBufferOutOfMemory) {
    complain(name, "cannot be read to its end (" + summary.errorText + ")");
    return kStatusUnreadable;
  }
  if (summary.errors > 0) return kStatusErrors;
  if (summary.warnings > 0) return kStatusWarnings;
  return kStatusClean;
}

// Checks one deck; returns its status. A sink that wants a preview gets a
// first walk of the deck before its own, so a deck read from a pipe is first
// copied to be walked twice.
int checkDeck(const std::string& name, CheckSink& sink, const struct stat* output) {
  OpenDeck deck;
  std::string wrong = openDeck(name, output, deck);
  if (wrong.empty() && sink.wantsPreview()) wrong = makeRereadable(name, deck);
  if (!wrong.empty()) {
    closeDeck(deck);
    sink.deckNotRead(name, wrong);
    return kStatusUnreadable;
  }
  PreviewSink preview;
  if (sink.wantsPreview()) {
    walkDeck(name, deck, preview);
    sink.previewFinished(preview.preview());
  }
  int status = deckStatus(name, walkDeck(name, deck, sink));
  closeDeck(deck);
  if (!sink.matchedPreview()) {
    complain(name, "changed while the sheet was made; the sheet's summary does not match its cards");
    status = kStatusUnreadable;
  }
  return status;
}

}  // namespace

int runSignfoundCheck(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedOptions parsed = parseCheckOptions(arguments);
  if (!parsed.error.empty()) {
    complain("", parsed.error);
    return kStatusUnreadable;
  }
  const CheckOptions& options = parsed.options;
  if (options.help) {
    const std::string usage = checkUsageText();
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return std::fflush(stdout) == 0 ? kStatusClean : kStatusUnreadable;
  }
  if (options.version) {
    std::printf("signfound-check %s\n", kSignfoundVersion);
    return std::fflush(stdout) == 0 ? kStatusClean : kStatusUnreadable;
  }

  int outFd = STDOUT_FILENO;
  struct stat outputInfo {};
  const struct stat* output = nullptr;
  if (!options.outputPath.empty()) {
    // A deck named as the output too must not be emptied before it is read.
    for (const std::string& deck : options.decks) {
      struct stat deckInfo {};
      if (deck != "-" && ::stat(deck.c_str(), &deckInfo) == 0 && ::stat(options.outputPath.c_str(), &outputInfo) == 0 &&
          deckInfo.st_dev == outputInfo.st_dev && deckInfo.st_ino == outputInfo.st_ino) {
        complain(options.outputPath, "is also a deck to check; choose another output file");
        return kStatusUnreadable;
      }
    }
    outFd = ::open(options.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (outFd < 0) {
      complain(options.outputPath, std::strerror(errno));
      return kStatusUnreadable;
    }
    if (::fstat(outFd, &outputInfo) == 0) output = &outputInfo;
  }

  int status = kStatusClean;
  try {
    FdOutput out(outFd);
    const std::string madeAt = localTimeText(std::time(nullptr));
    ErrorStream errors;
    std::unique_ptr<CheckSink> sink =
        options.format->makeSink(out, errors, options, RunStampText{kSignfoundVersion, madeAt});
    sink->runStarted(options.decks);
    for (const std::string& deck : options.decks) status = std::max(status, checkDeck(deck, *sink, output));
    sink->runFinished();
    out.flush();
  } catch (const OutputFailure& failure) {
    complain(options.outputPath.empty() ? "standard output" : options.outputPath,
             std::string("cannot be written: ") + failure.what());
    status = kStatusUnreadable;
  } catch (const std::bad_alloc&) {
    complain("", "out of memory");
    status = kStatusUnreadable;
  }
  if (outFd != STDOUT_FILENO && ::close(outFd) != 0) {
    complain(options.outputPath, std::strerror(errno));
    status = kStatusUnreadable;
  }
  return status;
}
