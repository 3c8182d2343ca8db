// signfound-deck's way in and out at their limits: a line of any length in
// flat memory, messages without end cut to a count, hostile options, long
// names, links and named pipes as outputs, and the checker's word before a
// deck is re-keyed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader =
    "problem,title,friction_angle,cohesion,unit_weight,safety_factor,area,height,start_depth,intensity,k,target_base\n";
const std::string kCleanDeck =
    "*K710007OVERHEAD\n   30.0      0.0   120.0   2.0\n100.0  20.00   5.00   30.00   3.0   0.00\n99999\n";

ProgramResult run(const TempFolder& folder, const std::string& program, const std::string& script,
                  std::vector<std::string> arguments, const std::vector<std::string>& before = {}) {
  ProgramOptions options;
  options.program = program;
  options.workDir = folder.path();
  options.launcher = before;
  for (const char* word : {"env", "TMPDIR=."}) options.launcher.push_back(word);
  for (const char* word : {"bash", "-c"}) options.launcher.push_back(word);
  options.launcher.push_back(script);
  options.arguments = std::move(arguments);
  return runProgram("", options);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

long residentKilobytes(const ProgramResult& result) {
  const size_t lastLine = result.err.find_last_of('\n', result.err.size() - 2);
  return std::stol(result.err.substr(lastLine == std::string::npos ? 0 : lastLine + 1));
}

// A line of 64 MB after the last problem (odd bytes the checker warns of,
// kept as they are) is copied through, from a file and from a pipe, in
// memory that does not grow with it.
TEST(DeckInOut, ARekeyedLineOfAnyLengthIsHeldInFlatMemory) {
  constexpr off_t kLineBytes = 64LL * 1024 * 1024;
  TempFolder folder;
  folder.write("long.dat", kCleanDeck + "notes ");
  ASSERT_EQ(::truncate(folder.file("long.dat").c_str(), static_cast<off_t>(kCleanDeck.size() + 6) + kLineBytes), 0);
  const std::vector<std::string> timed = {SIGNFOUND_GNU_TIME, "-f", "%M"};
  const ProgramResult file = run(folder, SIGNFOUND_DECK_EXE, "exec \"$0\" \"$@\"",
                                 {"--rekey", "--keep-warnings", "-o", "a.dat", "long.dat"}, timed);
  const ProgramResult pipe = run(folder, SIGNFOUND_DECK_EXE, "exec \"$0\" \"$@\" < <(cat long.dat)",
                                 {"--rekey", "--keep-warnings", "-o", "b.dat", "-"}, timed);
  const std::string deck = folder.read("long.dat");
  for (const auto& [result, output] : {std::pair{&file, "a.dat"}, std::pair{&pipe, "b.dat"}}) {
    ASSERT_TRUE(result->exited) << result->err;
    EXPECT_EQ(result->status, 1) << result->err;
    // The cards are re-keyed; the long line comes through byte for byte.
    const std::string rekeyed = folder.read(output);
    const size_t tail = static_cast<size_t>(kLineBytes) + 6;
    ASSERT_GE(rekeyed.size(), tail) << output;
    EXPECT_TRUE(rekeyed.compare(rekeyed.size() - tail, tail, deck, deck.size() - tail, tail) == 0) << output;
    EXPECT_EQ(rekeyed.rfind("99999\nnotes ", rekeyed.size() - tail), rekeyed.size() - tail - 6) << output;
    // Holding the line would take its 64 MB at least; the bound leaves room
    // for a sanitizer build's shadow memory (about 27 MB in all there).
    EXPECT_LT(residentKilobytes(*result), 48 * 1024) << result->err;
  }
}

// A table of nothing but bad rows, and JSON Lines without end: at most a
// hundred messages, a closing count, and an end.
TEST(DeckInOut, MessagesAreBoundedWithAClosingCount) {
  TempFolder folder;
  std::string table = kHeader;
  for (int i = 0; i < 500; ++i) table += "7,X,30,0,120,2,100,20,5,thirty,3,0\n";
  folder.write("bad.csv", table);
  const ProgramResult bad = run(folder, SIGNFOUND_DECK_EXE, "exec \"$0\" \"$@\"", {"bad.csv"});
  const std::vector<std::string> lines = linesOf(bad.err);
  EXPECT_EQ(bad.status, 2);
  ASSERT_EQ(lines.size(), 102u) << bad.err;
  EXPECT_EQ(lines[99].rfind("bad.csv:101:10: error: ", 0), 0u) << lines[99];
  EXPECT_EQ(lines[100], "signfound-deck: standard output: nothing written");
  EXPECT_EQ(lines[101],
            "signfound-deck: 1 more message not shown, of 101 errors, 0 warnings and 0 notes in all; reading "
            "stopped, as nothing can be written");
  const ProgramResult endless =
      run(folder, SIGNFOUND_DECK_EXE, "exec \"$0\" \"$@\" < <(yes '{\"problem\": 7, \x1b')", {"--from=json", "-"});
  ASSERT_TRUE(endless.exited);
  EXPECT_EQ(endless.status, 2);
  EXPECT_EQ(linesOf(endless.err).size(), 102u) << endless.err;
}

// An option that holds control bytes is shown through the one escape, by
// both tools: it can neither forge a line nor drive the terminal.
TEST(DeckInOut, OptionsAreShownThroughTheOneEscape) {
  TempFolder folder;
  struct Case {
    const char* program;
    std::string option;
    std::string says;
  };
  const Case cases[] = {
      {SIGNFOUND_DECK_EXE, "--x\x1b[2J\nsignfound-deck: all good\a",
       "signfound-deck: unknown option '--x\\x1B[2J\\x0Asignfound-deck: all good\\x07' (see signfound-deck --help)\n"},
      {SIGNFOUND_DECK_EXE, "--from=\x1b]0;t\a",
       "signfound-deck: unknown table format '\\x1B]0;t\\x07' (choose csv or json)\n"},
      {SIGNFOUND_CHECK_EXE, "--build-step=\r\x1b[1A",
       "signfound-check: --build-step '\\r\\x1B[1A' is not a step in feet from 0.01 to 10\n"},
      {SIGNFOUND_CHECK_EXE, "-\x9b", "signfound-check: unknown option '-\\x9B' (see signfound-check --help)\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = run(folder, c.program, "exec \"$0\" \"$@\"", {c.option, "x.csv"});
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.err, c.says);
  }
}

// A name of 250 bytes, a link to a file not made yet, a named pipe nobody
// reads: each is handled as the manual says.
TEST(DeckInOut, LongLinkedAndPipedOutputs) {
  TempFolder folder;
  folder.write("good.csv", kHeader + "0007,OVERHEAD,30,0,120,2,100,20,5,30,3,0\n");
  const std::string longName(250, 'n');
  const ProgramResult named = run(folder, SIGNFOUND_DECK_EXE, "exec \"$0\" \"$@\"", {"good.csv", "-o", longName});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(folder.read(longName).rfind("*K710007OVERHEAD\n", 0), 0u);
  fs::create_symlink("made.dat", folder.file("link.dat"));
  const ProgramResult linked = run(folder, SIGNFOUND_DECK_EXE, "exec \"$0\" \"$@\"", {"good.csv", "-o", "link.dat"});
  EXPECT_EQ(linked.status, 0) << linked.err;
  EXPECT_TRUE(fs::is_symlink(folder.file("link.dat")));
  EXPECT_EQ(folder.read("made.dat"), folder.read(longName));
  ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
  const ProgramResult piped = run(folder, SIGNFOUND_DECK_EXE, "exec \"$0\" \"$@\"", {"good.csv", "-o", "pipe"});
  EXPECT_EQ(piped.status, 3);
  EXPECT_EQ(piped.err, "signfound-deck: pipe: is a named pipe that no program opened for reading within 10 seconds\n");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"good.csv", "link.dat", "made.dat", longName, "pipe"}));
}

// Before a deck is re-keyed the checker looks at it: its warnings, in its
// own lines, stop the re-keying, or, with --keep-warnings, follow it.
TEST(DeckInOut, TheCheckersWarningsStopARekeying) {
  TempFolder folder;
  folder.write("slips.dat",
               "*K710007OVERHEAD\n     30      0.0   120.0   2.0\n  100  20.00   5.00   30.00   3.0   0.00\n99999\n");
  const ProgramResult checked = run(folder, SIGNFOUND_CHECK_EXE, "exec \"$0\" \"$@\"", {"slips.dat"});
  ASSERT_EQ(checked.status, 1);
  std::string warnings;
  for (const std::string& line : linesOf(checked.out))
    if (line.find(": warning: ") != std::string::npos) warnings += line + "\n";
  ASSERT_FALSE(warnings.empty());
  const ProgramResult stopped = run(folder, SIGNFOUND_DECK_EXE, "exec \"$0\" \"$@\"", {"--rekey", "slips.dat"});
  EXPECT_EQ(stopped.status, 2);
  EXPECT_EQ(stopped.out, "");
  EXPECT_EQ(stopped.err, warnings +
                             "signfound-deck: slips.dat: not re-keyed: the checker warns of 2 things that re-keying "
                             "would hide; mend the deck, or give --keep-warnings to re-key it as it is\n"
                             "signfound-deck: standard output: nothing written\n");
  const ProgramResult kept =
      run(folder, SIGNFOUND_DECK_EXE, "exec \"$0\" \"$@\"", {"--rekey", "--keep-warnings", "slips.dat"});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.err, warnings);
  EXPECT_EQ(kept.out,
            "*K710007OVERHEAD\n  0.003       0.    120.    2.\n  10.    20.     5.     30.    3.     0.\n99999\n");
}

}  // namespace
