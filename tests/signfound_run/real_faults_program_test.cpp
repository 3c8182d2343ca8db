// Faults of the real system, not of a test seam: a full device, a report the
// user may only read, a line or a name larger than the memory the run may
// take, and closed standard streams. Each ends the run with its catalogue
// number and leaves the files as whole as the fault allows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dialogue_texts.h"
#include "program_runner.h"
#include "small_decks.h"

namespace {

// The address sanitizer reserves far more address space than any limit that
// would make the run itself short of memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

const std::string kOneProblem = deckText({"*K710008SECOND", kWorkedSoilCard, kWorkedSign, kSentinelCard});

ProgramOptions inFolder(const TempFolder& folder, std::vector<std::string> launcher = {}) {
  ProgramOptions options;
  options.workDir = folder.path();
  options.launcher = std::move(launcher);
  return options;
}

// Runs the program under a limit of `bytes` of address space.
std::vector<std::string> withMemoryLimit(size_t bytes, std::vector<std::string> then = {}) {
  std::vector<std::string> words = {"prlimit", "--as=" + std::to_string(bytes)};
  words.insert(words.end(), then.begin(), then.end());
  return words;
}

// Runs the program through a shell that first applies `redirection` to it.
std::vector<std::string> withRedirection(const std::string& redirection) {
  return {"/bin/sh", "-c", "exec \"$0\" " + redirection};
}

}  // namespace

TEST(RealFaultsProgramTest, ReportOnAFullDevice) {
  TempFolder folder;
  folder.write("deck.dat", kOneProblem);
  ProgramResult run = runProgram("deck.dat\n/dev/full\ny\n", inFolder(folder));
  EXPECT_EQ(run.status, 38) << run.err;
  EXPECT_EQ(firstLine(run.err), severeLine(38, "error during write, unit 6, file /dev/full"));
  EXPECT_EQ(run.out, kBothPrompts + kQuestion);
}

TEST(RealFaultsProgramTest, ReportTheUserMayOnlyReadRefusesItsFirstRecord) {
  TempFolder folder;
  folder.write("deck.dat", kOneProblem);
  chmod(folder.write("out.rpt", "OLD").c_str(), 0444);
  ProgramResult run = runProgram("deck.dat\nout.rpt\ny\n", inFolder(folder, unprivilegedLauncher()));
  EXPECT_EQ(run.status, 47) << run.err;
  EXPECT_EQ(firstLine(run.err), severeLine(47, "write to READONLY file, unit 6, file " + folder.file("out.rpt")));
  EXPECT_EQ(folder.read("out.rpt"), "OLD");
}

TEST(RealFaultsProgramTest, DeckLineLargerThanTheMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "address limits do not apply under the address sanitizer";
  // One line of 2 GiB without a line end, held as a sparse file.
  TempFolder folder;
  std::string deck = folder.write("deck.dat", "");
  int fd = open(deck.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, off_t{2} << 30), 0);
  close(fd);
  ProgramResult run = runProgram("deck.dat\nout.rpt\n", inFolder(folder, withMemoryLimit(size_t{256} << 20)));
  EXPECT_EQ(run.status, 98) << run.err;
  EXPECT_EQ(firstLine(run.err),
            severeLine(98, "cannot allocate memory for the file buffer - out of memory, unit 5, file " + deck));
  EXPECT_EQ(folder.read("out.rpt"), "");
}

TEST(RealFaultsProgramTest, FileNameLargerThanTheMemory) {
  if (kAddressSanitizer) GTEST_SKIP() << "address limits do not apply under the address sanitizer";
  // A name of 100 MiB read from a file: it fits the line buffer (128 MiB),
  // but the run has no room left to copy it and make a path of it. The limit
  // sits midway between the ones that fail the buffer and that fit it all.
  TempFolder folder;
  folder.write("answers", std::string(size_t{100} << 20, 'A') + "\nout.rpt\n");
  ProgramResult run =
      runProgram("", inFolder(folder, withMemoryLimit(size_t{224} << 20, withRedirection("< answers"))));
  EXPECT_EQ(run.status, 41) << run.err.substr(0, 200);
  EXPECT_EQ(firstLine(run.err), "runerr: severe (41): insufficient virtual memory\n");
  EXPECT_FALSE(folder.exists("out.rpt"));
}

TEST(RealFaultsProgramTest, ClosedStandardOutput) {
  TempFolder folder;
  folder.write("deck.dat", kOneProblem);
  ProgramResult run = runProgram("deck.dat\nout.rpt\n", inFolder(folder, withRedirection(">&-")));
  EXPECT_EQ(run.status, 38) << run.err;
  EXPECT_EQ(firstLine(run.err), severeLine(38, "error during write, unit 6, file CONOUT$"));
  EXPECT_FALSE(folder.exists("out.rpt"));
}

TEST(RealFaultsProgramTest, ClosedStandardErrorStillGivesTheStatus) {
  // The report of the error is lost, but its number reaches the caller.
  TempFolder folder;
  ProgramResult run = runProgram("missing.dat\nout.rpt\n", inFolder(folder, withRedirection("2>&-")));
  EXPECT_EQ(run.status, 29);
  EXPECT_FALSE(folder.exists("out.rpt"));

  // With error output closed the deck is opened on its number: the lost
  // report must not reach the deck, and the report keeps its whole records.
  const std::string badSign = deckText({"*K710008SECOND", kWorkedSoilCard, kWorkedSign, "100.0  20.00   5.00   30.X0"});
  folder.write("deck.dat", badSign);
  std::vector<std::string> launcher = {"env",      "TZ=UTC", "ASAN_OPTIONS=verify_asan_link_order=0",
                                       "faketime", "-f",     "2008-03-14 09:41:27"};
  for (const std::string& word : withRedirection("2>&-")) launcher.push_back(word);
  run = runProgram("deck.dat\nout.rpt\n", inFolder(folder, launcher));
  EXPECT_EQ(run.status, 64);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.read("deck.dat"), badSign);
  EXPECT_EQ(folder.read("out.rpt"), reportBytes(headerRecords("0008", "SECOND") + kWorkedResult));
}
