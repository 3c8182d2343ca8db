/*
 * Keeps the table of numbered run errors, each with a severity and a message pattern. It turns a
 * number into a RunError, the text for that error, or a thrown RunFailure. raiseRunError first
 * calls the observer set through setRaiseObserver, then builds the error with makeRunError and
 * throws it. messageText looks the same number up again later and fills in the unit and the file
 * name. The observer is a single file-level pointer shared by every raise.
 */
#include "base/run_error.h"

#include <utility>


namespace {

// Stays null until setRaiseObserver is called; setting another observer replaces the first.
RaiseObserver raiseObserver = nullptr;

struct CatalogueEntry {
  int number;
  ErrorSeverity severity;
  std::string_view text;
};

// Each number appears once, so findEntry's first match is the only one. In a pattern, %d takes the
// unit and %s the file name or event word; kNoVirtualMemory's pattern takes neither.
constexpr CatalogueEntry kCatalogue[] = {
    {err::kAccessDenied, ErrorSeverity::Severe, "permission to access file denied, unit %d, file %s"},
    {err::kCannotOverwrite, ErrorSeverity::Severe, "cannot overwrite existing file, unit %d, file %s"},
    {err::kEndOfFile, ErrorSeverity::Severe, "end-of-file during read, unit %d, file %s"},
    {err::kCloseError, ErrorSeverity::Severe, "CLOSE error, unit %d, file %s"},
    {err::kFileNotFound, ErrorSeverity::Severe, "file not found, unit %d, file %s"},
    {err::kOpenFailure, ErrorSeverity::Severe, "open failure, unit %d, file %s"},
    {err::kWriteError, ErrorSeverity::Severe, "error during write, unit %d, file %s"},
    {err::kReadError, ErrorSeverity::Severe, "error during read, unit %d, file %s"},
    {err::kNoVirtualMemory, ErrorSeverity::Severe, "insufficient virtual memory"},
    {err::kNoSuchDevice, ErrorSeverity::Severe, "no such device, unit %d, file %s"},
    {err::kBadFileName, ErrorSeverity::Severe, "file name specification error, unit %d, file %s"},
    {err::kWriteReadOnly, ErrorSeverity::Severe, "write to READONLY file, unit %d, file %s"},
    {err::kConversionError, ErrorSeverity::Severe, "input conversion error, unit %d, file %s"},
    {err::kBufferOutOfMemory, ErrorSeverity::Severe,
     "cannot allocate memory for the file buffer - out of memory, unit %d, file %s"},
    {err::kInterrupt, ErrorSeverity::Error, "program aborting due to %s event"},
};

// Linear scan of the table; nullptr for a number the table does not hold.
const CatalogueEntry* findEntry(int number) {
  for (const CatalogueEntry& entry : kCatalogue)
    if (entry.number == number) return &entry;
  return nullptr;
}

}  // namespace

RunError makeRunError(int number, int unit, std::string fileName) {
  const CatalogueEntry* entry = findEntry(number);
  // An uncatalogued number still gets a RunError, marked Severe.
  ErrorSeverity severity = entry ? entry->severity : ErrorSeverity::Severe;
  return RunError{number, severity, unit, std::move(fileName)};
}

std::string messageText(const RunError& error) {
  const CatalogueEntry* entry = findEntry(error.number);
  if (!entry) return {};
  std::string text;
  std::string_view pattern = entry->text;
  // Only %d and %s are replaced; a % before any other character, or a % at the very end, is copied
  // as it is. Example: "file not found, unit %d, file %s" with unit 7 and file "/a/b" gives "file
  // not found, unit 7, file /a/b".
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == 'd') {
        text += std::to_string(error.unit);
        // Steps over the letter after % so that it is not copied as well.
        ++i;
        continue;
      }
      if (pattern[i + 1] == 's') {
        text += error.fileName;
        ++i;
        continue;
      }
    }
    text += pattern[i];
  }
  return text;
}

void setRaiseObserver(RaiseObserver observer) { raiseObserver = observer; }

void raiseRunError(int number, int unit, std::string fileName) {
  // The stack is unwound on the way to the report: its levels are kept now.
  if (raiseObserver != nullptr) raiseObserver(number);
  // The observer runs before the severity lookup in makeRunError and before the throw.
  throw RunFailure(makeRunError(number, unit, std::move(fileName)));
}
