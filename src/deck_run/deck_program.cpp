#include "deck_run/deck_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "check/text_forms.h"
#include "signfound_version.h"
#include "deck_run/deck_options.h"
#include "deck_run/fd_byte_source.h"
#include "deck_run/whole_output.h"
#include "keying/deck_from_table.h"
#include "keying/deck_rekeyer.h"
#include "table/csv_reader.h"
#include "table/json_lines_reader.h"

namespace {

constexpr int kStatusDone = 0;
constexpr int kStatusWarnings = 1;
constexpr int kStatusErrors = 2;
constexpr int kStatusUnreadable = 3;

void writeError(const std::string& line) { std::fwrite(line.data(), 1, line.size(), stderr); }

// One line on standard error, every byte of a name shown safely.
void complain(std::string_view subject, std::string_view what) {
  std::string line = "signfound-deck: ";
  if (!subject.empty()) {
    appendShown(line, subject);
    line += ": ";
  }
  line += what;
  line += '\n';
  writeError(line);
}

std::string shownName(const std::string& name) { return name == "-" ? "<stdin>" : name; }

// Messages in the checker's form: NAME:LINE:COLUMN: severity: text.
class StderrReport : public KeyingReport {
 public:
  void setName(const std::string& name) {
    name_.clear();
    appendShown(name_, shownName(name));
  }
  void message(const KeyingMessage& message) override {
    std::string line = name_;
    line += ':' + std::to_string(message.line) + ':' + std::to_string(message.column) + ": ";
    line += message.severity == KeyingSeverity::Error ? "error: "
            : message.severity == KeyingSeverity::Warning ? "warning: "
                                                           : "note: ";
    appendPrintable(line, message.text);
    line += '\n';
    writeError(line);
  }

 private:
  std::string name_;
};

struct OpenInput {
  std::string name;
  int fd = -1;
  struct stat info {};
};

// Opens every input before anything is written; false after saying why one
// cannot be read.
bool openInputs(const std::vector<std::string>& names, std::vector<OpenInput>& inputs) {
  for (const std::string& name : names) {
    OpenInput input{name, name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC), {}};
    if (input.fd < 0) {
      complain(name, std::strerror(errno));
      return false;
    }
    inputs.push_back(input);
    if (::fstat(input.fd, &inputs.back().info) != 0) {
      complain(name, std::strerror(errno));
      return false;
    }
    if (S_ISDIR(inputs.back().info.st_mode)) {
      complain(name, "is a folder, not a file");
      return false;
    }
  }
  return true;
}

void closeInputs(std::vector<OpenInput>& inputs) {
  for (OpenInput& input : inputs)
    if (input.fd >= 0 && input.fd != STDIN_FILENO) ::close(input.fd);
  inputs.clear();
}

// Writes the deck of the tables; returns 0, 1 or 2.
int writeFromTables(const DeckOptions& options, std::vector<OpenInput>& inputs, WholeOutput& out,
                    StderrReport& report) {
  DeckFromTable writer(out, report, options.round);
  for (OpenInput& input : inputs) {
    report.setName(input.name);
    FdByteSource source(input.fd);
    std::unique_ptr<TableRowReader> reader;
    if (tableFormatOf(options, input.name) == TableInput::Json)
      reader = std::make_unique<JsonLinesTableReader>(source);
    else
      reader = std::make_unique<CsvTableReader>(source);
    TableRow row;
    TableIssue issue;
    long bad = 0;
    for (bool reading = true; reading;) {
      switch (reader->next(row, issue)) {
        case TableStep::Row:
          writer.row(row);
          break;
        case TableStep::BadRow:
          report.message(KeyingMessage{issue.row, issue.column, KeyingSeverity::Error, issue.message});
          ++bad;
          break;
        case TableStep::Unusable:
          report.message(KeyingMessage{issue.row, issue.column, KeyingSeverity::Error, issue.message});
          ++bad;
          reading = false;
          break;
        case TableStep::End:
          reading = false;
          break;
      }
    }
    writer.tableEnded();
    if (bad > 0) return kStatusErrors;
  }
  if (writer.errors() > 0) return kStatusErrors;
  return writer.warnings() > 0 ? kStatusWarnings : kStatusDone;
}

}  // namespace

int runSignfoundDeck(int argc, char** argv) {
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedDeckOptions parsed = parseDeckOptions(arguments);
  if (!parsed.error.empty()) {
    complain("", parsed.error);
    return kStatusUnreadable;
  }
  const DeckOptions& options = parsed.options;
  if (options.help) {
    const std::string usage = deckUsageText();
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return std::fflush(stdout) == 0 ? kStatusDone : kStatusUnreadable;
  }
  if (options.version) {
    std::printf("signfound-deck %s\n", kSignfoundVersion);
    return std::fflush(stdout) == 0 ? kStatusDone : kStatusUnreadable;
  }

  std::vector<OpenInput> inputs;
  const std::string outputName = options.outputPath.empty() ? "standard output" : options.outputPath;
  int status = kStatusDone;
  try {
    if (!openInputs(options.inputs, inputs)) {
      closeInputs(inputs);
      return kStatusUnreadable;
    }
    std::vector<struct stat> identities;
    for (const OpenInput& input : inputs) identities.push_back(input.info);
    const std::string over = outputOverInput(options.outputPath, identities);
    if (!over.empty()) {
      complain(outputName, over);
      closeInputs(inputs);
      return kStatusUnreadable;
    }
    WholeOutput out;
    const std::string opened = out.open(options.outputPath);
    if (!opened.empty()) {
      complain(outputName, opened);
      closeInputs(inputs);
      return kStatusUnreadable;
    }
    StderrReport report;
    if (options.rekey) {
      report.setName(inputs[0].name);
      FdByteSource source(inputs[0].fd);
      const RekeyCounts counts = rekeyDeck(source, out, report);
      status = counts.errors > 0 ? kStatusErrors : kStatusDone;
    } else {
      status = writeFromTables(options, inputs, out, report);
    }
    closeInputs(inputs);
    if (status >= kStatusErrors) {
      out.abandon();
      complain(outputName, options.outputPath.empty() ? "nothing written" : "not written");
      return status;
    }
    const std::string committed = out.commit();
    if (!committed.empty()) {
      complain(outputName, committed);
      return kStatusUnreadable;
    }
  } catch (const SourceFailure& failure) {
    complain(inputs.empty() ? "" : shownName(inputs.back().name),
             std::string("cannot be read to its end (") + std::strerror(failure.number) + "); nothing written");
    closeInputs(inputs);
    return kStatusUnreadable;
  } catch (const DeckOutputFailure& failure) {
    complain(outputName, std::string("cannot be written (") + failure.what() + "); nothing written");
    closeInputs(inputs);
    return kStatusUnreadable;
  } catch (const std::bad_alloc&) {
    complain("", "out of memory; nothing written");
    closeInputs(inputs);
    return kStatusUnreadable;
  }
  return status;
}
