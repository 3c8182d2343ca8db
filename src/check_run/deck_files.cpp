/*
 * Opens deck files for the checker and the comparison, and keeps what each deck is: fd, ownership,
 * start, size, time and hash. openDeck refuses a deck that is the output, and for a regular file
 * it records the size, the modification time and the current offset as the start. makeRereadable
 * copies a pipe or terminal into a spool file, so later code can seek back to the start. hashDeck
 * hashes from the start without moving the file offset. Every failure is reported here once, with
 * complain, before it is returned, so callers only act on the status.
 */
#include "check_run/deck_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/sha256.h"
#include "deck/deck_reader.h"
#include "program_io/complaint.h"
#include "program_io/local_time.h"

namespace {

using Code = Status::Code;

// Says `why` of the deck and returns it.
Status said(const std::string& name, Status why) {
  // Reports the failure once, here, so a caller that gets this Status back must not report it
  // again.
  complain(name, why.message());
  return why;
}

}  // namespace

Status openDeck(const std::string& name, const std::optional<FileIdentity>& output, OpenDeck& deck) {
  InputFile input;
  if (Status why = openInput(name, "is a folder, not a deck", input); !why.ok()) return said(name, why);
  deck.fd = input.fd;
  deck.owned = std::move(input.owned);
  const struct stat& info = input.info;
  // Looked at again on the open file: a name changed since is caught too.
  if (output && sameData(FileIdentity{info.st_dev, info.st_ino, info.st_mode}, *output)) {
    const Status why = said(name, Status::failed(Code::kRefused, "is also the output file; the deck is left as it is"));
    (void)closeDeck(name, deck);
    return why;
  }
  // Only a regular file gets a time, a size and a start. The start is the current offset, so a
  // standard input that is already partway through a file is read from there.
  if (S_ISREG(info.st_mode)) {
    deck.modified = localTimeText(info.st_mtime);
    deck.size = static_cast<long long>(info.st_size);
    const off_t at = ::lseek(deck.fd, 0, SEEK_CUR);
    deck.start = at < 0 ? 0 : at;
  }
  return {};
}

Status makeRereadable(const std::string& name, const char* copier, OpenDeck& deck) {
  struct stat info {};
  // A regular file can already be read again. A deck whose fstat fails, or which is not a regular
  // file, is copied.
  if (::fstat(deck.fd, &info) == 0 && S_ISREG(info.st_mode)) return {};
  UniqueFd spool;
  if (const Status spooled = openSpoolFile(spool); !spooled.ok())
    return said(name, Status::failed(Code::kSystemCall, "cannot be copied to a temporary file: " + spooled.message()));
  std::vector<char> block(DeckReader::kBlockSize);
  long long total = 0;
  for (;;) {
    const ssize_t got = readSome(deck.fd, block.data(), block.size());
    if (got < 0) return said(name, Status::fromErrno(Code::kReadFailed, "cannot be read to its end", errno));
    if (got == 0) break;
    // The limit is checked before the block is written, so the spool never holds more than the
    // limit. The MB count in the message uses integer division.
    if (const long long limit = pipeCopyLimit(); total + got > limit)
      return said(name, Status::failed(Code::kRefused, "holds more than the " + std::to_string(limit / (1024 * 1024)) +
                                                           " MB " + copier +
                                                           " copies of a deck from a pipe or a terminal; save it "
                                                           "to a file and name the file"));
    if (const Status copied = writeAll(spool.get(), std::string_view(block.data(), static_cast<size_t>(got)));
        !copied.ok())
      return said(name, Status::failed(Code::kWriteFailed, "cannot be copied to a temporary file: " + copied.message()));
    total += got;
  }
  // The original is closed before the spool takes its place. If that close fails, the spool is
  // released on return.
  if (Status why = closeDeck(name, deck); !why.ok()) return why;
  deck.fd = spool.get();
  deck.owned = std::move(spool);
  // The copy starts at 0 and holds exactly the bytes read, so its size is that total.
  deck.start = 0;
  deck.size = total;
  return {};
}

Status hashDeck(const std::string& name, OpenDeck& deck) {
  Sha256 hash;
  std::vector<char> block(DeckReader::kBlockSize);
  long long total = 0;
  for (;;) {
    // pread reads at deck.start plus the bytes read so far and leaves the file offset alone. An
    // interrupted read is retried.
    const ssize_t got = ::pread(deck.fd, block.data(), block.size(), deck.start + total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const Status why = Status::fromErrno(Status::Code::kReadFailed, "cannot be read to its end", errno);
      complain(name, why.message());
      return why;
    }
    if (got == 0) break;
    hash.update(std::string_view(block.data(), static_cast<size_t>(got)));
    total += got;
  }
  deck.sha256 = hexDigest(hash.finish());
  // The size becomes the count of bytes hashed, so the size and the hash describe the same bytes
  // even if a file changed after it was opened.
  deck.size = total;
  return {};
}

Status closeDeck(const std::string& name, OpenDeck& deck) {
  // fd is set to -1 before the close, so callers that test fd >= 0 treat the deck as closed even
  // when the close fails.
  deck.fd = -1;
  const Status why = deck.owned.close().within("cannot be closed");
  if (!why.ok()) complain(name, why.message());
  return why;
}
