// The floor of the whole-program benchmark: what a run must cost at least.
//
// It reads the deck in large blocks, as any reader must, and writes a report
// that signfound produced back out one record per write(2), as signfound
// must, but edits and solves nothing. Usage: floor DECK REPORT OUTPUT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kBlock = 1 << 20;

// Reads the deck to its end and returns its count of lines, -1 on error.
long countLines(const char* path) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return -1;
  std::vector<char> block(kBlock);
  long lines = 0;
  for (;;) {
    ssize_t got = read(fd, block.data(), block.size());
    if (got < 0) return -1;
    if (got == 0) break;
    for (ssize_t i = 0; i < got; ++i) lines += block[i] == '\n';
  }
  close(fd);
  return lines;
}

// Copies the report to out in the pieces signfound writes: each record up to
// and including its CR, then the last LF with the close.
bool copyByRecords(const char* path, int out) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return false;
  std::vector<char> block(kBlock);
  std::string pending;
  for (;;) {
    ssize_t got = read(fd, block.data(), block.size());
    if (got < 0) return false;
    if (got == 0) break;
    size_t start = 0;
    for (size_t i = 0; i < static_cast<size_t>(got); ++i) {
      if (block[i] != '\r') continue;
      if (pending.empty()) {
        if (write(out, block.data() + start, i + 1 - start) < 0) return false;
      } else {
        pending.append(block.data() + start, i + 1 - start);
        if (write(out, pending.data(), pending.size()) < 0) return false;
        pending.clear();
      }
      start = i + 1;
    }
    pending.append(block.data() + start, static_cast<size_t>(got) - start);
  }
  close(fd);
  return pending.empty() || write(out, pending.data(), pending.size()) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: floor DECK REPORT OUTPUT\n");
    return 2;
  }
  if (countLines(argv[1]) < 0) return 1;
  // The bench removes OUTPUT first, so this is a new file, as signfound's
  // report is.
  int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || !copyByRecords(argv[2], out)) return 1;
  return close(out) == 0 ? 0 : 1;
}
