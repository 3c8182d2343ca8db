/*
 * Writes the run's messages to standard error and keeps their counts by severity. Every message
 * passes counted(), which lets through only the first kShownMessages and tallies the rest as
 * hidden; close() reports those, so it belongs after the last message.
 */
#include "deck_run/bounded_report.h"

#include <unistd.h>

#include "base/file_io.h"
#include "base/text_forms.h"
#include "program_io/complaint.h"

void BoundedReport::setName(const std::string& name) {
  name_.clear();
  appendShown(name_, name == "-" ? "<stdin>" : name);
}

// Every message counts toward its severity, even hidden; the 101st and later return false and only
// raise hidden_.
bool BoundedReport::counted(Severity severity) {
  if (severity == Severity::Error) ++errors_;
  if (severity == Severity::Warning) ++warnings_;
  if (severity == Severity::Note) ++notes_;
  if (shown_ < kShownMessages) {
    ++shown_;
    return true;
  }
  ++hidden_;
  return false;
}

void BoundedReport::message(const PlacedMessage& message) {
  if (!counted(message.severity)) return;
  std::string text;
  appendMessageLine(text, name_, message);
  text += '\n';
  // A message that cannot be written is lost; the status still tells.
  (void)writeAll(STDERR_FILENO, text);
}

void BoundedReport::line(Severity severity, std::string_view text) {
  if (counted(severity)) (void)writeAll(STDERR_FILENO, text);
}

// Uses shown places too while any are left, so the closing totals match messages told elsewhere.
void BoundedReport::unshown(Severity severity, long count) {
  for (long i = 0; i < count; ++i) counted(severity);
}

void BoundedReport::close() {
  if (hidden_ == 0) return;
  const auto count = [](long n, std::string_view word) {
    return std::to_string(n) + ' ' + std::string(word) + (n == 1 ? "" : "s");
  };
  // With 103 warnings and no errors this reads "3 more messages not shown, of 0 errors, 103
  // warnings and 0 notes in all".
  complain("", count(hidden_, "more message") + " not shown, of " + count(errors_, "error") + ", " +
                   count(warnings_, "warning") + " and " + count(notes_, "note") + " in all" +
                   (enough() ? "; reading stopped, as nothing can be written" : ""));
}
