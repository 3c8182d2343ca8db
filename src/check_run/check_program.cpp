#include "check_run/check_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "base/logical_unit.h"
#include "base/run_error.h"
#include "check/deck_checker.h"
#include "check/diagnostics_sink.h"
#include "check/table_sinks.h"
#include "check/text_forms.h"
#include "check_run/check_options.h"
#include "check_run/fd_output.h"
#include "deck/deck_driver.h"
#include "deck/deck_reader.h"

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

std::unique_ptr<CheckSink> makeSink(const CheckOptions& options, OutputStream& out) {
  switch (options.format) {
    case CheckFormat::Csv:
      return std::make_unique<TableSink>(out, TableFormat::Csv);
    case CheckFormat::Json:
      return std::make_unique<TableSink>(out, TableFormat::Json);
    case CheckFormat::Text:
    case CheckFormat::Html:
      break;
  }
  return std::make_unique<DiagnosticsSink>(out, options.listCards);
}

// Checks one deck; returns its status.
int checkDeck(const std::string& name, CheckSink& sink, const struct stat* output) {
  const bool standardInput = name == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    complain(name, std::strerror(errno));
    return kStatusUnreadable;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    complain(name, S_ISDIR(info.st_mode) ? "is a folder, not a deck" : std::strerror(errno));
    if (!standardInput) ::close(fd);
    return kStatusUnreadable;
  }
  if (output != nullptr && info.st_dev == output->st_dev && info.st_ino == output->st_ino && S_ISREG(info.st_mode)) {
    complain(name, "is also the output file; the deck is left as it is");
    if (!standardInput) ::close(fd);
    return kStatusUnreadable;
  }
  const std::string modified = S_ISREG(info.st_mode) ? localTimeText(info.st_mtime) : std::string();
  // Standard input is named as compilers name it.
  DeckInfo deck{standardInput ? std::string_view("<stdin>") : std::string_view(name), S_ISREG(info.st_mode) ? static_cast<long long>(info.st_size) : -1, modified};
  int status = kStatusClean;
  {
    DeckReader reader(fd, DeckSource::File, unit::kDeck, std::string(deck.name));
    sink.deckStarted(deck);
    DeckChecker checker(sink);
    DeckDriver::run(reader, checker);
    const DeckSummary& summary = checker.summary();
    if (summary.errorNumber == err::kReadError || summary.errorNumber == err::kBufferOutOfMemory) {
      complain(name, "cannot be read to its end (" + summary.errorText + ")");
      status = kStatusUnreadable;
    } else if (summary.errors > 0) {
      status = kStatusErrors;
    } else if (summary.warnings > 0) {
      status = kStatusWarnings;
    }
  }
  if (!standardInput) ::close(fd);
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
    std::printf("signfound-check %s\n", SIGNFOUND_VERSION);
    return std::fflush(stdout) == 0 ? kStatusClean : kStatusUnreadable;
  }
  if (options.format == CheckFormat::Html) {
    complain("", "--format=html is not built yet");
    return kStatusUnreadable;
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
    std::unique_ptr<CheckSink> sink = makeSink(options, out);
    for (const std::string& deck : options.decks) {
      const int deckStatus = checkDeck(deck, *sink, output);
      if (deckStatus > status) status = deckStatus;
    }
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
