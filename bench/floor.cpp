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

bool readAll(const char* path, std::string* bytes, size_t* checksum) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) return false;
  std::vector<char> block(kBlock);
  for (;;) {
    ssize_t got = read(fd, block.data(), block.size());
    if (got < 0) return false;
    if (got == 0) break;
    // Touch every byte so the read cannot be skipped.
    for (ssize_t i = 0; i < got; ++i) *checksum += static_cast<unsigned char>(block[i]) == '\n';
    if (bytes) bytes->append(block.data(), static_cast<size_t>(got));
  }
  close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: floor DECK REPORT OUTPUT\n");
    return 2;
  }
  size_t lines = 0;
  if (!readAll(argv[1], nullptr, &lines)) return 1;
  std::string report;
  size_t reportLines = 0;
  if (!readAll(argv[2], &report, &reportLines)) return 1;
  int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return 1;
  // signfound writes each record up to and including its CR in one write;
  // the last LF comes with the close.
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\r', start);
    end = end == std::string::npos ? report.size() : end + 1;
    if (write(out, report.data() + start, end - start) < 0) return 1;
    start = end;
  }
  close(out);
  return lines == 0 && !report.empty() ? 1 : 0;
}
