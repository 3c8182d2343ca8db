// Record reading against the plain block read of the same file, and the real
// field conversion on the fields a deck typically holds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "deck/card_reads.h"
#include "deck/deck_reader.h"
#include "deck/fixed_field_reader.h"

namespace {

// Each field is converted over its whole text length, so the width given to readReal is the text's
// size and the decimals are the implied ones.
struct Field {
  std::string text;
  int decimals;
};

// The fields are built on the first call and kept for the program's life, so the timed loop never
// allocates them; they include blank-padded values, an exponent form, a minus sign and a field
// with no decimal point.
const std::vector<Field>& typicalFields() {
  static const std::vector<Field> fields{
      {"  120.0", 2}, {"  12.00", 2}, {"   30.00", 2}, {"   1.0", 1}, {"99999", 1}, {"  0.00", 2},
      {" 30.0", 4},   {"  200.00", 2}, {" 110.00", 2}, {"  2.0", 2},  {"1.5E2", 1}, {"  -3.25", 2},
  };
  return fields;
}

// Each pass builds a fresh reader over each of the twelve fields, so the time per item covers both
// constructing the reader and converting the field.
void BM_ReadReal(benchmark::State& state) {
  const std::vector<Field>& fields = typicalFields();
  for (auto _ : state) {
    for (const Field& field : fields) {
      FixedFieldReader reader(field.text);
      benchmark::DoNotOptimize(reader.readReal(field.text.size(), field.decimals));
    }
  }
  // One item is one field, so the count is iterations times twelve.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * fields.size()));
}
BENCHMARK(BM_ReadReal);

// A deck of 80-column sign cards in a temporary file of about 64 MB.
class DeckOnDisk {
 public:
  // Each card is 80 columns plus a line feed, 81 bytes, and a block of 8192 cards is 663,552
  // bytes. Blocks are written until 64 MiB is reached, which takes 102 blocks, or 67,682,304
  // bytes.
  DeckOnDisk() {
    char name[] = "/tmp/reading_benchXXXXXX";
    // mkstemp rewrites the trailing Xs of name in place, which is why path_ is taken from name
    // only after the call.
    int fd = ::mkstemp(name);
    path_ = name;
    std::string card = "  1.0  120.0  12.00   30.00   1.0   0.00";
    card.resize(80, ' ');
    card += '\n';
    std::string block;
    for (int i = 0; i < 8192; ++i) block += card;
    // Any short write aborts the run, so no benchmark ever measures a partial deck.
    for (size_t written = 0; written < (64u << 20); written += block.size())
      if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) std::abort();
    // The size comes from the file itself, so the byte and card counts below match exactly what
    // was written.
    size_ = static_cast<size_t>(::lseek(fd, 0, SEEK_END));
    ::close(fd);
  }
  // The file is unlinked when the static deck is destroyed at program exit.
  ~DeckOnDisk() { ::unlink(path_.c_str()); }
  // Each call opens a new descriptor, which the caller must close.
  int open() const { return ::open(path_.c_str(), O_RDONLY); }
  size_t size() const { return size_; }

 private:
  std::string path_;
  size_t size_ = 0;
};

// The deck is a function-local static, so it is built once, before the first timed loop that needs
// it, and all four benchmarks share it.
const DeckOnDisk& deckOnDisk() {
  static DeckOnDisk deck;
  return deck;
}

// The floor: the file read in blocks of the reader's size, nothing else.
void BM_BlockReadFloor(benchmark::State& state) {
  const DeckOnDisk& deck = deckOnDisk();
  // The buffer uses the reader's own block size, so this floor issues the same reads the reader
  // does.
  std::vector<char> block(DeckReader::kBlockSize);
  for (auto _ : state) {
    int fd = deck.open();
    while (::read(fd, block.data(), block.size()) > 0) benchmark::ClobberMemory();
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * deck.size()));
}
BENCHMARK(BM_BlockReadFloor)->Unit(benchmark::kMillisecond);

// The floor with the line feeds found as well: what any line reader must do.
void BM_BlockReadAndSplitFloor(benchmark::State& state) {
  const DeckOnDisk& deck = deckOnDisk();
  std::vector<char> block(DeckReader::kBlockSize);
  for (auto _ : state) {
    int fd = deck.open();
    size_t lines = 0;
    // Line feeds are counted within each block. A line that spans two blocks is counted once, at
    // its line feed in the later block.
    for (ssize_t got; (got = ::read(fd, block.data(), block.size())) > 0;) {
      const char* at = block.data();
      const char* end = at + got;
      while (const void* found = std::memchr(at, '\n', static_cast<size_t>(end - at))) {
        at = static_cast<const char*>(found) + 1;
        ++lines;
      }
    }
    benchmark::DoNotOptimize(lines);
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * deck.size()));
}
BENCHMARK(BM_BlockReadAndSplitFloor)->Unit(benchmark::kMillisecond);

void BM_ReadRecords(benchmark::State& state) {
  const DeckOnDisk& deck = deckOnDisk();
  for (auto _ : state) {
    int fd = deck.open();
    DeckReader reader(fd, DeckSource::File, 5, "deck");
    std::string_view record;
    size_t records = 0;
    while (reader.readRecord(&record) == ReadFailure::None) ++records;
    benchmark::DoNotOptimize(records);
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * deck.size()));
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

void BM_ReadSignCards(benchmark::State& state) {
  const DeckOnDisk& deck = deckOnDisk();
  for (auto _ : state) {
    int fd = deck.open();
    DeckReader reader(fd, DeckSource::File, 5, "deck");
    // With 81 bytes per card this comes to 835,584 cards, exactly the number written, so the loop
    // never reads past the last card.
    size_t cards = deck.size() / 81;
    for (size_t i = 0; i < cards; ++i) benchmark::DoNotOptimize(readSignCard(reader));
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * deck.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * (deck.size() / 81)));
}
BENCHMARK(BM_ReadSignCards)->Unit(benchmark::kMillisecond);

}  // namespace
