// signfound-check's way in and out, as a hostile or careless user meets it:
// a deck named as the output in any way, an output file replaced only by a
// whole output, interrupts, lines and pipes without end, a pipe nobody
// writes to, a full disk, and control bytes in the tables.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ending_signals.h"
#include "check_runs.h"
#include "program_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kWarningDeck =
    "*K710007OVERHEAD SIGN SUPPORTS\n"
    "     30      0.0   120.0   2.0\n"
    "100.0  20.00   5.00   30.00   3.0   0.00\n"
    "99999\n";

// A deck longer than the checker's output buffer, so that output appended
// to it would be read back if it were allowed.
std::string longDeck() {
  std::string deck = "*K710007OVERHEAD SIGN SUPPORTS\n   30.0      0.0   120.0   2.0\n";
  for (int i = 0; i < 2000; ++i) deck += "  100  20.00   5.00   30.00   3.0   0.00\n";
  return deck + "99999\n";
}

TEST(CheckInOut, ADeckIsNeverItsOwnOutput) {
  struct Case {
    std::string script;
    std::vector<std::string> arguments;
  };
  const std::string plain = "exec \"$0\" \"$@\"";
  const std::string fromDeck = "exec \"$0\" \"$@\" < d.dat";
  const std::string appendToDeck = "exec \"$0\" \"$@\" >> d.dat";
  const Case cases[] = {
      {fromDeck, {"-o", "d.dat", "-"}},
      {fromDeck, {"-o", "/dev/stdin", "d.dat"}},
      {fromDeck, {"-o", "/proc/self/fd/0", "-"}},
      {plain, {"-o", "link.dat", "d.dat"}},
      {plain, {"-o", "d.dat", "link.dat"}},
      {plain, {"-o", "d.dat", "other.dat", "./d.dat"}},
      {appendToDeck, {"--cards", "d.dat"}},
      {appendToDeck, {"--cards", "link.dat"}},
      {"exec \"$0\" \"$@\" < d.dat >> d.dat", {"-"}},
      {appendToDeck, {"/dev/stdout"}},
      {"exec \"$0\" \"$@\" >> d.dat", {"-o", "-", "d.dat"}},
  };
  const std::string deck = longDeck();
  for (const char* format : {"--format=text", "--format=csv", "--format=json", "--format=html"}) {
    for (const Case& c : cases) {
      TempFolder folder;
      folder.write("d.dat", deck);
      folder.write("other.dat", kWarningDeck);
      fs::create_symlink("d.dat", folder.file("link.dat"));
      std::vector<std::string> arguments = c.arguments;
      arguments.insert(arguments.begin(), format);
      const ProgramResult run = checkUnder(folder, c.script, arguments);
      const std::string what = std::string(format) + " " + c.script + " " + c.arguments.front() + " " + c.arguments.back();
      ASSERT_TRUE(run.exited) << what;
      EXPECT_EQ(run.status, 3) << what;
      EXPECT_TRUE(folder.read("d.dat") == deck) << what;
      EXPECT_NE(run.err.find("is also"), std::string::npos) << what << "\n" << run.err;
      EXPECT_EQ(folder.names(), (std::vector<std::string>{"d.dat", "link.dat", "other.dat"})) << what;
    }
  }
}

TEST(CheckInOut, DashOrTheNameOfStandardOutputIsStandardOutput) {
  TempFolder folder;
  folder.write("deck.dat", kWarningDeck);
  const ProgramResult run = checkUnder(folder, "exec \"$0\" \"$@\"", {"--format=csv", "-o", "-", "deck.dat"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out.find("deck,line,problem,"), 0u);
  EXPECT_FALSE(folder.exists("-"));
  // Standard output named as a file is written as standard output: what the
  // shell appends to keeps its earlier lines.
  folder.write("log.txt", "earlier lines\n");
  const ProgramResult appended =
      checkUnder(folder, "exec \"$0\" \"$@\" >> log.txt", {"--format=csv", "-o", "/dev/stdout", "deck.dat"});
  EXPECT_EQ(appended.status, 1);
  EXPECT_EQ(folder.read("log.txt").find("earlier lines\ndeck,line,problem,"), 0u);
}

// The file named by -o is replaced by a whole output, keeping its mode and
// any link to it, or else left exactly as it was.
TEST(CheckInOut, AFileIsReplacedOnlyByAWholeOutput) {
  const std::string old = "rows of an earlier run\n";
  for (const char* format : {"--format=text", "--cards", "--format=csv", "--format=json", "--format=html"}) {
    TempFolder folder;
    folder.write("deck.dat", kWarningDeck);
    folder.write("prev.out", old);
    ::chmod(folder.file("prev.out").c_str(), 0640);
    fs::create_symlink("prev.out", folder.file("link.out"));

    const ProgramResult missing = checkUnder(folder, "exec \"$0\" \"$@\"", {format, "-o", "prev.out", "nosuch.dat"});
    EXPECT_EQ(missing.status, 3) << format;
    EXPECT_EQ(folder.read("prev.out"), old) << format;
    EXPECT_NE(missing.err.find("prev.out: not replaced, as a deck could not be read; it is left as it was"),
              std::string::npos)
        << format << "\n" << missing.err;
    const ProgramResult partly =
        checkUnder(folder, "exec \"$0\" \"$@\"", {format, "-o", "prev.out", "deck.dat", "nosuch.dat"});
    EXPECT_EQ(partly.status, 3) << format;
    EXPECT_EQ(folder.read("prev.out"), old) << format;

    const ProgramResult good = checkUnder(folder, "exec \"$0\" \"$@\"", {format, "-o", "link.out", "deck.dat"});
    EXPECT_EQ(good.status, 1) << format << "\n" << good.err;
    EXPECT_EQ(good.out, "") << format;
    const std::string written = folder.read("prev.out");
    EXPECT_NE(written, old) << format;
    EXPECT_TRUE(fs::is_symlink(folder.file("link.out"))) << format;
    struct stat info {};
    ASSERT_EQ(::stat(folder.file("prev.out").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << format;
    // The same bytes as on standard output.
    const ProgramResult shown = checkUnder(folder, "exec \"$0\" \"$@\"", {format, "deck.dat"});
    if (std::string(format) != "--format=html") {
      EXPECT_EQ(shown.out, written) << format;
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"deck.dat", "link.out", "prev.out"})) << format;
  }
}

// A full disk: the file is left as it was, standard output is said to be
// incomplete; either way the status is 3.
TEST(CheckInOut, AnOutputThatCannotBeWrittenEndsWithThree) {
  TempFolder folder;
  folder.write("deck.dat", longDeck());
  const ProgramResult device = checkUnder(folder, "exec \"$0\" \"$@\"", {"--cards", "-o", "/dev/full", "deck.dat"});
  EXPECT_EQ(device.status, 3);
  EXPECT_EQ(device.err, "signfound-check: /dev/full: cannot be written (No space left on device)\n");
  const ProgramResult standard = checkUnder(folder, "exec \"$0\" \"$@\" > /dev/full", {"--cards", "deck.dat"});
  EXPECT_EQ(standard.status, 3);
  EXPECT_EQ(standard.err,
            "signfound-check: standard output: cannot be written (No space left on device); what it holds is "
            "incomplete\n");
}

// Every signal that would end the run, at any moment once the output is
// open, leaves the file as it was, with nothing beside it, and ends the run
// by that signal. The test signals only once the program shows it is at
// work: its temporary file beside the output, or the table's header.
TEST(CheckInOut, AnInterruptLeavesTheFileAsItWas) {
  // A deck without end, from a pipe, whose rows keep the output growing.
  const std::string endless =
      "ulimit -c 0; exec \"$0\" \"$@\" < <(printf '*K710007ENDLESS\\n   30.0      0.0   120.0   2.0\\n'; "
      "yes '  100  20.00   5.00   30.00   3.0   0.00')";
  for (const int number : endingSignals()) {
    for (const bool toFile : {true, false}) {
      TempFolder folder;
      folder.write("out.csv", "kept\n");
      ProgramOptions options;
      options.program = SIGNFOUND_CHECK_EXE;
      options.workDir = folder.path();
      options.launcher = {"bash", "-c", endless};
      options.arguments = {"--format=csv", "-"};
      if (toFile) options.arguments = {"--format=csv", "-o", "out.csv", "-"};
      ProgramSession session(options);
      session.closeInput();
      if (toFile) {
        ASSERT_TRUE(session.waitUntil([&] { return folder.names().size() == 2; })) << strsignal(number);
      } else {
        ASSERT_TRUE(session.waitForOutput("deck,line,problem,")) << strsignal(number);
      }
      session.sendSignal(number);
      const ProgramResult run = session.finish();
      EXPECT_FALSE(run.exited) << strsignal(number);
      EXPECT_EQ(run.signal, number);
      EXPECT_EQ(folder.read("out.csv"), "kept\n") << strsignal(number);
      EXPECT_EQ(folder.names(), std::vector<std::string>{"out.csv"}) << strsignal(number);
      const std::string said = number == SIGPIPE ? ""
                               : toFile          ? "signfound-check: interrupted; out.csv is left as it was\n"
                                                 : "signfound-check: interrupted; what standard output holds is "
                                                   "incomplete\n";
      EXPECT_EQ(run.err, said) << strsignal(number);
    }
  }
}

// Past a limit on the size of a file (ulimit -f) the write fails and the run
// ends by its usual path: the file as it was, nothing beside it, status 3.
TEST(CheckInOut, AFileSizeLimitIsAFailedWrite) {
  TempFolder folder;
  folder.write("deck.dat", longDeck());
  folder.write("out.txt", "kept\n");
  const ProgramResult run = checkUnder(folder, "ulimit -f 20; exec \"$0\" \"$@\"", {"--cards", "-o", "out.txt", "deck.dat"});
  EXPECT_TRUE(run.exited) << run.signal;
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "signfound-check: out.txt: cannot be written (File too large)\n"
                     "signfound-check: out.txt: not replaced; it is left as it was\n");
  EXPECT_EQ(folder.read("out.txt"), "kept\n");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"deck.dat", "out.txt"}));
}

// The largest resident size of the checker, from GNU time's last line.
long residentKilobytes(const ProgramResult& run) {
  const size_t lastLine = run.err.find_last_of('\n', run.err.size() - 2);
  return std::stol(run.err.substr(lastLine == std::string::npos ? 0 : lastLine + 1));
}

// A line without end is read in flat memory: the checker keeps its first
// 4096 bytes and counts the rest, from a sparse file or a pipe.
TEST(CheckInOut, ALineOfAnyLengthIsReadInFlatMemory) {
  constexpr long long kTwoGigabytes = 2LL * 1024 * 1024 * 1024;
  TempFolder folder;
  {
    const std::string sparse = folder.file("sparse.dat");
    folder.write("sparse.dat", "");
    ASSERT_EQ(::truncate(sparse.c_str(), kTwoGigabytes), 0);
  }
  const std::vector<std::string> timed = {SIGNFOUND_GNU_TIME, "-f", "%M"};
  const ProgramResult file = checkUnder(folder, "exec \"$0\" \"$@\"", {"sparse.dat"}, timed);
  const ProgramResult pipe =
      checkUnder(folder, "exec \"$0\" \"$@\" < <(head -c 2147483648 /dev/zero)", {"-"}, timed);
  for (const ProgramResult* run : {&file, &pipe}) {
    ASSERT_TRUE(run->exited) << run->err;
    EXPECT_EQ(run->status, 1) << run->err;
    // Read to its end: the whole line is measured, and the deck is found to hold no problem.
    EXPECT_NE(run->out.find("more such bytes in its first 4096 columns; the line runs to column 2147483648)"),
              std::string::npos)
        << run->out;
    EXPECT_NE(run->out.find("[no-problem]"), std::string::npos) << run->out;
    EXPECT_LT(residentKilobytes(*run), 64 * 1024) << run->err;
  }
}

// The sheet copies a deck from a pipe or a device to walk it twice, but not
// without end: past its limit it stops with a message and status 3.
TEST(CheckInOut, TheSheetsCopyOfAPipeIsBounded) {
  TempFolder folder;
  folder.write("out.html", "kept\n");
  fs::create_directory(folder.file("spool"));
  const std::vector<std::string> spoolHere = {"env", "TMPDIR=" + folder.file("spool")};
  const ProgramResult device =
      checkUnder(folder, "exec \"$0\" \"$@\"", {"--format=html", "-o", "out.html", "/dev/zero"}, spoolHere);
  const ProgramResult pipe = checkUnder(folder, "exec \"$0\" \"$@\" < /dev/zero", {"--format=html", "-"}, spoolHere);
  for (const ProgramResult* run : {&device, &pipe}) {
    EXPECT_EQ(run->status, 3);
    EXPECT_NE(run->err.find(": holds more than the 256 MB the sheet copies of a deck from a pipe or a terminal; "
                            "save it to a file and name the file\n"),
              std::string::npos)
        << run->err;
  }
  EXPECT_EQ(folder.read("out.html"), "kept\n");
  EXPECT_TRUE(fs::is_empty(folder.file("spool")));
  EXPECT_NE(pipe.out.find("</html>"), std::string::npos);
}

// A named pipe that no program writes to is given up after a while, and the
// decks after it are checked.
TEST(CheckInOut, ANamedPipeWithoutAWriterIsGivenUp) {
  TempFolder folder;
  folder.write("deck.dat", kWarningDeck);
  ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
  // The program gives up on its own alarm; were it to hang instead, the
  // suite's time limit on the test says so, with no clock read here.
  const ProgramResult run = checkUnder(folder, "exec \"$0\" \"$@\"", {"pipe", "deck.dat"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "signfound-check: pipe: is a named pipe that no program opened for writing within 10 seconds\n");
  EXPECT_EQ(run.out.find("deck.dat:2:1: warning:"), 0u) << run.out;
}

// No table carries a byte a terminal acts on: CSV shows control bytes as
// the text format does, JSON escapes them.
TEST(CheckInOut, TablesCarryNoControlBytes) {
  TempFolder folder;
  const std::string title = "RED \x1b[31m TITLE \x1b]0;owned\x07 BACK\rSPACE\x7f\x01";
  const std::string deckName = "name\x1b[2J.dat";
  folder.write(deckName,
               "*K710007" + title + "\n   30.0      0.0   120.0   2.0\n100.0  20.00   5.00   30.00   3.0   0.00\n99999\n");
  const ProgramResult csv = checkUnder(folder, "exec \"$0\" \"$@\"", {"--format=csv", deckName});
  const ProgramResult json = checkUnder(folder, "exec \"$0\" \"$@\"", {"--format=json", deckName});
  for (size_t at = 0; at < csv.out.size(); ++at) {
    const unsigned char byte = static_cast<unsigned char>(csv.out[at]);
    const bool rowEnd = (byte == '\r' && csv.out[at + 1] == '\n') || (byte == '\n' && csv.out[at - 1] == '\r');
    EXPECT_TRUE((byte >= 0x20 && byte != 0x7F) || rowEnd) << "byte " << int(byte) << " at " << at;
  }
  EXPECT_NE(csv.out.find("\r\n\"name\\x1B[2J.dat\",3,0007,\"RED \\x1B[31m TITLE \\x1B]0;owned\\x07 BACK\\rSPACE\\x7F\\x01\","),
            std::string::npos)
      << csv.out;
  for (char c : json.out) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n');
  EXPECT_NE(json.out.find("\"title\":\"RED \\u001b[31m TITLE \\u001b]0;owned\\u0007 BACK\\u000dSPACE\\u007f\\u0001\""),
            std::string::npos)
      << json.out;
}

}  // namespace
