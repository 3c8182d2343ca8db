#include "base/sha256.h"
#include "check_run/deck_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/file_io.h"
#include "base/system_calls.h"
#include "deck/deck_reader.h"
#include "program_io/complaint.h"
#include "program_io/local_time.h"

IoStatus openDeck(const std::string& name, const std::optional<FileIdentity>& output, OpenDeck& deck) {
  InputFile input;
  if (IoStatus why = openInput(name, "is a folder, not a deck", input); !why.ok()) {
    complain(name, why.what());
    return why;
  }
  deck.fd = input.fd;
  deck.owned = input.owned;
  const struct stat& info = input.info;
  // Looked at again on the open file: a name changed since is caught too.
  if (output && sameData(FileIdentity{info.st_dev, info.st_ino, info.st_mode}, *output)) {
    const IoStatus why = IoStatus::failed("is also the output file; the deck is left as it is");
    complain(name, why.what());
    closeDeck(name, deck);
    return why;
  }
  if (S_ISREG(info.st_mode)) {
    deck.modified = localTimeText(info.st_mtime);
    deck.size = static_cast<long long>(info.st_size);
    const off_t at = ::lseek(deck.fd, 0, SEEK_CUR);
    deck.start = at < 0 ? 0 : at;
  }
  return {};
}

IoStatus makeRereadable(const std::string& name, OpenDeck& deck) {
  struct stat info {};
  if (::fstat(deck.fd, &info) == 0 && S_ISREG(info.st_mode)) return {};
  int spool = -1;
  if (const IoStatus spooled = openSpoolFile(spool); !spooled.ok()) {
    const IoStatus why = IoStatus::failed("cannot be copied to a temporary file: " + spooled.what());
    complain(name, why.what());
    return why;
  }
  const auto fail = [&](const std::string& what) {
    const IoStatus why = IoStatus::failed(what);
    complain(name, why.what());
    systemCalls().close(spool);
    return why;
  };
  std::vector<char> block(DeckReader::kBlockSize);
  long long total = 0;
  for (;;) {
    const ssize_t got = readSome(deck.fd, block.data(), block.size());
    if (got < 0) return fail(std::string("cannot be read to its end (") + std::strerror(errno) + ")");
    if (got == 0) break;
    if (total + got > kPipeCopyLimitBytes)
      return fail("holds more than the " + std::to_string(kPipeCopyLimitBytes / (1024 * 1024)) +
                  " MB the sheet copies of a deck from a pipe or a terminal; save it to a file and name the file");
    if (!writeAll(spool, std::string_view(block.data(), static_cast<size_t>(got))))
      return fail(std::string("cannot be copied to a temporary file: ") + std::strerror(errno));
    total += got;
  }
  if (const IoStatus why = closeDeck(name, deck); !why.ok()) {
    systemCalls().close(spool);
    return why;
  }
  deck.fd = spool;
  deck.owned = true;
  deck.start = 0;
  deck.size = total;
  return {};
}

IoStatus hashDeck(const std::string& name, OpenDeck& deck) {
  Sha256 hash;
  std::vector<char> block(DeckReader::kBlockSize);
  long long total = 0;
  for (;;) {
    const ssize_t got = ::pread(deck.fd, block.data(), block.size(), deck.start + total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const IoStatus why = IoStatus::failed(std::string("cannot be read to its end (") + std::strerror(errno) + ")");
      complain(name, why.what());
      return why;
    }
    if (got == 0) break;
    hash.update(std::string_view(block.data(), static_cast<size_t>(got)));
    total += got;
  }
  deck.sha256 = hexDigest(hash.finish());
  deck.size = total;
  return {};
}

IoStatus closeDeck(const std::string& name, OpenDeck& deck) {
  InputFile input{deck.fd, deck.owned, {}};
  const IoStatus why = closeInput(input);
  if (!why.ok()) complain(name, why.what());
  deck.fd = -1;
  return why;
}
