#include "deck/deck_reader.h"

#include "deck/deck_test_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using TempFile = DeckFile;

// A pipe whose write end is fed `bytes` by a thread and then closed.
class FedPipe {
 public:
  explicit FedPipe(std::string bytes) {
    int ends[2];
    if (::pipe(ends) != 0) std::abort();
    read_ = ends[0];
    writer_ = std::thread([fd = ends[1], bytes = std::move(bytes)] {
      size_t done = 0;
      while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      ::close(fd);
    });
  }
  ~FedPipe() {
    ::close(read_);
    writer_.join();
  }
  int fd() const { return read_; }

 private:
  int read_ = -1;
  std::thread writer_;
};

struct Outcome {
  std::vector<std::string> records;
  ReadFailure last = ReadFailure::None;
};

// Reads every record until a failure and that failure.
Outcome readAll(DeckReader& reader) {
  Outcome outcome;
  std::string_view record;
  for (;;) {
    ReadFailure failure = reader.readRecord(&record);
    if (failure != ReadFailure::None) {
      outcome.last = failure;
      return outcome;
    }
    outcome.records.emplace_back(record);
  }
}

Outcome readFile(const std::string& bytes, DeckSource source) {
  TempFile file(bytes);
  DeckReader reader(file.fd(), source, 5, "/deck");
  return readAll(reader);
}

Outcome readPipe(const std::string& bytes, DeckSource source) {
  FedPipe pipe(bytes);
  DeckReader reader(pipe.fd(), source, 5, "CONIN$");
  return readAll(reader);
}

using Records = std::vector<std::string>;

struct LineCase {
  const char* name;
  std::string bytes;
  Records records;
};

std::vector<LineCase> lineCases() {
  return {
      {"empty source", "", {}},
      {"one line", "abc\n", {"abc"}},
      {"last line without line feed", "abc\ndef", {"abc", "def"}},
      {"empty lines", "\n\n", {"", ""}},
      {"CR LF as LF", "a\r\nb\r\n", {"a", "b"}},
      {"two CRs keep one", "a\r\r\nb", {"a\r", "b"}},
      {"CR alone ends nothing", "a\rb\rc\r", {"a\rb\rc"}},
      {"CR inside kept", "a\rb\n", {"a\rb"}},
      {"lone CR line is empty", "\r\n", {""}},
      {"CR at end without LF dropped", "abc\r", {"abc"}},
      {"control-Z is a record", "x\n\x1a\ny\n", {"x", "\x1a", "y"}},
      {"control-Z last", "\x1a", {"\x1a"}},
      {"NUL and high bytes pass", std::string("a\0b\xff\x80\t\n", 7), {std::string("a\0b\xff\x80\t", 6)}},
  };
}

TEST(DeckReaderTest, LineEndingsFromEverySource) {
  for (const LineCase& c : lineCases()) {
    for (DeckSource source : {DeckSource::File, DeckSource::Console}) {
      Outcome fromFile = readFile(c.bytes, source);
      EXPECT_EQ(fromFile.records, c.records) << c.name;
      EXPECT_EQ(fromFile.last, ReadFailure::EndOfFile) << c.name;
      Outcome fromPipe = readPipe(c.bytes, source);
      EXPECT_EQ(fromPipe.records, c.records) << c.name << " (pipe)";
      EXPECT_EQ(fromPipe.last, ReadFailure::EndOfFile) << c.name << " (pipe)";
    }
  }
}

TEST(DeckReaderTest, EndOfFileStaysEndOfFile) {
  TempFile file("x");
  DeckReader reader(file.fd(), DeckSource::File, 5, "/deck");
  std::string_view record;
  ASSERT_EQ(reader.readRecord(&record), ReadFailure::None);
  EXPECT_EQ(reader.readRecord(&record), ReadFailure::EndOfFile);
  EXPECT_EQ(reader.readRecord(&record), ReadFailure::EndOfFile);
}

// Lines of every length around the block size, split by an independent loop.
TEST(DeckReaderTest, LinesAcrossBlockBoundariesMatchSplit) {
  std::mt19937 random(7);
  std::string bytes;
  Records expected;
  while (bytes.size() < 5 * DeckReader::kBlockSize) {
    size_t length = random() % 4 == 0 ? random() % (3 * DeckReader::kBlockSize) : random() % 100;
    std::string line;
    for (size_t i = 0; i < length; ++i) line += static_cast<char>('A' + random() % 26);
    bool crlf = random() % 2;
    bytes += line + (crlf ? "\r\n" : "\n");
    expected.push_back(line);
  }
  for (DeckSource source : {DeckSource::File, DeckSource::Console}) {
    EXPECT_EQ(readFile(bytes, source).records, expected);
    EXPECT_EQ(readPipe(bytes, source).records, expected);
  }
}

TEST(DeckReaderTest, HundredThousandCharacterLine) {
  std::string line(100000, '7');
  line[0] = '1';
  for (DeckSource source : {DeckSource::File, DeckSource::Console}) {
    Outcome outcome = readFile(line + "\nnext\n", source);
    ASSERT_EQ(outcome.records.size(), 2u);
    EXPECT_EQ(outcome.records[0], line);
    EXPECT_EQ(outcome.records[1], "next");
  }
}

TEST(DeckReaderTest, LineBeyondBufferLimitIsOutOfMemory) {
  for (DeckSource source : {DeckSource::File, DeckSource::Console}) {
    TempFile file("short\n" + std::string(3 * DeckReader::kBlockSize, 'x') + "\n");
    DeckReader reader(file.fd(), source, 5, "/deck");
    reader.limitBufferCapacity(2 * DeckReader::kBlockSize);
    std::string_view record;
    ASSERT_EQ(reader.readRecord(&record), ReadFailure::None);
    EXPECT_EQ(record, "short");
    EXPECT_EQ(reader.readRecord(&record), ReadFailure::OutOfMemory);
  }
}

// A reader that keeps part of each line: every record is the start of the
// line, and what it dropped is counted with its last non-blank column, for
// lines of every length around the block size, carriage returns falling on
// the edges of the reads, and trailing blanks.
TEST(DeckReaderTest, KeptLinesGiveTheirStartAndCountTheRest) {
  constexpr size_t kKeep = 100;
  const size_t block = DeckReader::kBlockSize;
  struct Line {
    std::string text;  // without its line end
    size_t lastKeyed;  // column of the last non-blank past kKeep, 0: none
  };
  std::vector<Line> lines;
  const auto add = [&](std::string text) {
    const size_t last = text.find_last_not_of(' ');
    lines.push_back({text, last != std::string::npos && last >= kKeep ? last + 1 : 0});
  };
  // A carriage return as the last byte of the first block, its line feed in
  // the next one; one inside a long line at the edge; blanks only past the kept part.
  add(std::string(block - 1, 'A'));
  add(std::string(kKeep, 'B') + std::string(block, ' '));
  add(std::string(kKeep + 1, 'C') + "\r" + std::string(block, 'D') + "\r");
  add(std::string(kKeep, 'E'));
  add(std::string(kKeep - 1, 'F'));
  std::mt19937 random(11);
  for (int i = 0; i < 40; ++i) {
    const size_t length = random() % 3 == 0 ? random() % (3 * block) : random() % (2 * kKeep);
    std::string text;
    for (size_t j = 0; j < length; ++j) text += "x \r"[random() % 3];
    add(text);
  }
  std::string bytes;
  for (const Line& line : lines) bytes += line.text + "\r\n";
  for (DeckSource source : {DeckSource::File, DeckSource::Console}) {
    for (const bool pipe : {false, true}) {
      std::optional<TempFile> file;
      std::optional<FedPipe> fed;
      if (pipe)
        fed.emplace(bytes);
      else
        file.emplace(bytes);
      DeckReader reader(pipe ? fed->fd() : file->fd(), source, 5, "/deck");
      reader.keepAtMost(kKeep);
      for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view record;
        ASSERT_EQ(reader.readRecord(&record), ReadFailure::None) << i;
        const std::string& text = lines[i].text;
        EXPECT_EQ(record, std::string_view(text).substr(0, kKeep)) << i;
        EXPECT_EQ(reader.droppedTail().bytes, text.size() > kKeep ? text.size() - kKeep : 0) << i;
        EXPECT_EQ(reader.droppedTail().lastKeyedColumn, lines[i].lastKeyed) << i;
      }
      std::string_view record;
      EXPECT_EQ(reader.readRecord(&record), ReadFailure::EndOfFile);
    }
  }
}

TEST(DeckReaderTest, FailedReadIsReadError) {
  // A directory opens but cannot be read; a write-only descriptor neither.
  int directory = ::open("/tmp", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  for (int fd : {directory, ends[1]}) {
    for (DeckSource source : {DeckSource::File, DeckSource::Console}) {
      DeckReader reader(fd, source, 5, "/deck");
      std::string_view record;
      EXPECT_EQ(reader.readRecord(&record), ReadFailure::ReadError);
    }
  }
  ::close(directory);
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST(DeckReaderTest, ResetConnectionOnConsoleIsEndOfFile) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  ASSERT_EQ(::write(ends[1], "name\n", 5), 5);
  // Closing with unread bytes of its own makes the peer's next read fail
  // with ECONNRESET once the line is through.
  ASSERT_EQ(::write(ends[0], "x", 1), 1);
  ::close(ends[1]);
  DeckReader reader(ends[0], DeckSource::Console, 5, "CONIN$");
  Outcome outcome = readAll(reader);
  EXPECT_EQ(outcome.records, Records{"name"});
  EXPECT_EQ(outcome.last, ReadFailure::EndOfFile);
  ::close(ends[0]);
}

// The console reader leaves every byte after its line in the source, so a
// later reader (or another program) sees the next line whole.
TEST(DeckReaderTest, ConsoleNeverConsumesPastItsLine) {
  const std::string input = "DECK.DAT\r\nREPORT.RPT\nY\nrest";
  auto check = [](int fd) {
    Records seen;
    for (int i = 0; i < 3; ++i) {
      DeckReader reader(fd, DeckSource::Console, 5, "CONIN$");
      std::string_view record;
      EXPECT_EQ(reader.readRecord(&record), ReadFailure::None);
      seen.emplace_back(record);
    }
    EXPECT_EQ(seen, (Records{"DECK.DAT", "REPORT.RPT", "Y"}));
    char rest[8] = {};
    EXPECT_EQ(::read(fd, rest, sizeof rest), 4);
    EXPECT_STREQ(rest, "rest");
  };
  {
    TempFile file(input);
    check(file.fd());
  }
  {
    FedPipe pipe(input);
    check(pipe.fd());
  }
}

}  // namespace
