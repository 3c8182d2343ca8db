// How both programs open what they read: a name, or "-" for standard input,
// opened for reading only, through the table of system calls, and looked at
// on the open descriptor (a name changed since is caught too).
#pragma once

#include <sys/stat.h>

#include <string>

// How long the opening of a named pipe waits for a program to write to it.
inline constexpr unsigned kPipeWaitSeconds = 10;

struct InputFile {
  int fd = -1;
  bool owned = false;  // opened here (not standard input)
  struct stat info {};
};

// Opens `name` ("-": standard input) and looks at it; a folder is refused
// with `folderWords` ("is a folder, not a deck"). Returns what is wrong, or
// an empty text; on failure nothing is left open.
std::string openInput(const std::string& name, const char* folderWords, InputFile& input);

// Closes an input opened here; returns what is wrong ("cannot be closed
// (...)"), or an empty text.
std::string closeInput(InputFile& input);

// An unnamed read-write temporary file in $TMPDIR (else /tmp), gone when it
// is closed. Returns the descriptor, or -1 with errno set.
int openSpoolFile();

// Copies what the temporary file `from` holds, from its start, to `to`.
// Returns an empty text, or what went wrong, said of `to`.
std::string copyFromStart(int from, int to);
