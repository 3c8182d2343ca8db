/*
 * Builds the text of an error report as one string: a message line, then, for a severe error, a
 * heading and one call line per traced level in fixed columns. formatFailureReport joins the
 * pieces and cuts the whole to kMaxReportLength. The column helpers cut or pad each field so the
 * call lines line up under the heading.
 */
#include "signfound_run/failure_report.h"

#include <string_view>

namespace {

// Returns text cut or blank-filled on the right to exactly `width`.
std::string leftInColumn(std::string_view text, size_t width) {
  std::string column(text.substr(0, width));
  column.resize(width, ' ');
  return column;
}

// Pads on the left so numbers align right; a text at least `width` long is cut to its first
// `width` characters.
std::string rightInColumn(std::string_view text, size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string orUnknown(std::string_view text) { return text.empty() ? "Unknown" : std::string(text); }

std::string hexAddress(std::uint32_t address) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  // Fills from the last digit, four bits per step, so 0x1A2B gives "00001A2B".
  for (int i = 7; i >= 0; --i, address >>= 4) text[static_cast<size_t>(i)] = kDigits[address & 0xF];
  return text;
}

}  // namespace

std::string formatMessageLine(const RunError& error) {
  // No more than the limit is ever printed. The name is cut before it is
  // copied, so that a name which took most of the memory still gets its report.
  RunError shown{error.number, error.severity, error.unit, error.fileName.substr(0, kMaxReportLength)};
  std::string line = error.severity == ErrorSeverity::Error ? "runerr: error (" : "runerr: severe (";
  line += std::to_string(error.number);
  line += "): ";
  line += messageText(shown);
  line += '\n';
  if (line.size() > kMaxReportLength) line.resize(kMaxReportLength);
  return line;
}

std::string formatTraceHeading() {
  return leftInColumn("Image", 19) + leftInColumn("PC", 10) + leftInColumn("Routine", 19) + leftInColumn("Line", 12) +
         leftInColumn("Source", 19) + '\n';
}

std::string formatCallLine(const CallLevel& level) {
  // Fields of 17, 8, 17 and 10 characters, each followed by two blanks, fill the heading's 19, 10,
  // 19 and 12 columns; the source comes last and is not cut.
  std::string line = leftInColumn(orUnknown(level.image), 17);
  line += "  ";
  line += hexAddress(level.address);
  line += "  ";
  line += leftInColumn(orUnknown(level.routine), 17);
  line += "  ";
  line += rightInColumn(level.line > 0 ? std::to_string(level.line) : "Unknown", 10);
  line += "  ";
  line += orUnknown(level.source);
  line += '\n';
  return line;
}

std::string formatFailureReport(const RunError& error, const CallTrace& trace) {
  std::string report = formatMessageLine(error);
  if (error.severity == ErrorSeverity::Severe) {
    report += formatTraceHeading();
    for (const CallLevel& level : trace.levels) {
      // Checked before each level, so the last line added may pass the limit; the final resize
      // cuts it back.
      if (report.size() >= kMaxReportLength) break;
      report += formatCallLine(level);
    }
    if (trace.walkFailed) report += "\nStack trace terminated abnormally.\n";
  }
  if (report.size() > kMaxReportLength) report.resize(kMaxReportLength);
  return report;
}
