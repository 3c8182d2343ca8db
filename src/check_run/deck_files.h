// The decks of signfound-check: opened for reading only, checked not to be
// the output, and, for the sheet's second walk, made readable twice.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "base/status.h"
#include "base/unique_fd.h"
#include "program_io/input_files.h"
#include "program_io/output_file.h"

// A deck opened for checking, and what the sheet says it was made from.
struct OpenDeck {
  int fd = -1;       // what is read: `owned`, or standard input
  UniqueFd owned;    // opened here (not standard input), or a spool file
  off_t start = 0;   // where its first byte is, for a second walk
  std::string modified;
  long long size = -1;
  std::string sha256;  // of the bytes walked, for the sheet
};

// Opens a deck and checks that it is one and not `output`; a failure is said
// on standard error before it is returned.
Status openDeck(const std::string& name, const std::optional<FileIdentity>& output, OpenDeck& deck);

// Makes the deck one that can be walked a second time: a regular file is;
// a pipe or a terminal is first copied into an unnamed temporary file, which
// then stands for it, up to pipeCopyLimit() bytes; past it the refusal
// names `copier` ("the sheet"), what needs the copy. A failure is said
// before it is returned.
Status makeRereadable(const std::string& name, const char* copier, OpenDeck& deck);

// Reads the deck from its start and keeps the SHA-256 and count of its
// bytes; a failure is said before it is returned.
Status hashDeck(const std::string& name, OpenDeck& deck);

// Closes a deck opened here; a failure is said before it is returned.
Status closeDeck(const std::string& name, OpenDeck& deck);
