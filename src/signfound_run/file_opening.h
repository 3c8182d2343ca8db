// Opening the deck and the report, with the system's refusals turned into
// the catalogue's numbers.
#pragma once

#include <string>
#include <sys/types.h>

// Returns the catalogue number for an open that the system refused with
// errno value `systemError`.
int openErrorNumber(int systemError);

// Which file an open descriptor is, to recognise the deck under another name.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
};

// Opens the existing deck at `path` for reading only and returns its
// descriptor. Raises 29 for an empty name, 30 for a directory, otherwise the
// number of the system's refusal, on unit 5 with `path`.
int openDeckFile(const std::string& path);

// Returns the identity of the open file `fd`.
FileIdentity identityOf(int fd);

// Returns true when `path` names an existing entry that is not a directory
// (a device included); false for the empty name. Never fails.
bool reportFileExists(const std::string& path);

struct OpenedReport {
  int fd = -1;
  bool readOnly = false;
};

// Opens the report at `path`: an existing file in place (nothing emptied),
// falling back to reading only when writing is refused; a missing one newly
// created. Raises on unit 6 with `path`: 10 when the file to be created
// exists by then or when the file is the deck, 29 for an empty name, 30 for a
// directory, otherwise the number of the system's refusal.
OpenedReport openReportFile(const std::string& path, bool existing, FileIdentity deck);
