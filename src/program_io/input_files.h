// How both programs open what they read: a name, or "-" for standard input,
// opened for reading only, through the table of system calls, and looked at
// on the open descriptor (a name changed since is caught too).
#pragma once

#include <sys/stat.h>

#include <string>

#include "base/status.h"
#include "base/unique_fd.h"

// How long the opening of a named pipe waits for a program at its other end.
inline constexpr unsigned kPipeWaitSeconds = 10;

// A deck read from a pipe or a terminal that must be read twice (the sheet's
// preview, the check before a re-keying) is copied to a temporary file, up
// to this many bytes; a regular file is read where it is and has no limit.
inline constexpr long long kPipeCopyLimitBytes = 256LL * 1024 * 1024;

// The limit in force: kPipeCopyLimitBytes in the programs. A test build
// lowers it, to meet the refusal without copying 256 MB.
long long& pipeCopyLimit();

struct InputFile {
  int fd = -1;     // what is read: `owned`, or standard input
  UniqueFd owned;  // opened here (not standard input)
  struct stat info {};
};

// Opens `name` with `flags` into `fd`; the open of a named pipe, which
// waits for a program at the other end, waits at most kPipeWaitSeconds and
// is then refused ("is a named pipe that no program opened for writing
// within 10 seconds"). Any other failure is the system's words alone.
Status openWaitingForPipe(const std::string& name, int flags, UniqueFd& fd);

// Opens `name` ("-": standard input) and looks at it; a folder is refused
// with `folderWords` ("is a folder, not a deck"). On failure nothing is left
// open.
Status openInput(const std::string& name, const char* folderWords, InputFile& input);

// Closes an input opened here: "cannot be closed (...)" when that fails.
Status closeInput(InputFile& input);

// An unnamed read-write temporary file in $TMPDIR (else /tmp), gone when it
// is closed.
Status openSpoolFile(UniqueFd& spool);

// Copies what `from` holds from where it stands to its end into a new spool
// file, `spool`, left at its start; at most `limit` bytes (-1: no limit).
// A failure says what went wrong, of `from` or of the copy; nothing is then
// left open.
Status spoolInput(int from, UniqueFd& spool, long long limit = -1);

// Copies what the temporary file `from` holds, from its start, to `to`;
// a failure is said of `to`, and says whether `to` holds a part or nothing.
Status copyFromStart(int from, int to);
