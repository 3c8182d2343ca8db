// signfound-deck as a user runs it: statuses, nothing written on an error,
// outputs that are inputs refused, hostile names and text, a table as a
// spreadsheet saves it.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ending_signals.h"
#include "program_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader =
    "problem,title,friction_angle,cohesion,unit_weight,safety_factor,area,height,start_depth,intensity,k,target_base\r\n";
const std::string kGoodTable = kHeader + "0007,OVERHEAD,30,0,120,2,100,20,5,30,3,0\r\n";
const std::string kRoundTable = kHeader + "0007,OVERHEAD,30,0,120,2,100.04,20,5,30,3,0\r\n";
const std::string kBadTable = kHeader + "0007,OVERHEAD,30,0,120,2,100,20,5,thirty,3,0\r\n";
const std::string kGoodDeck = "*K710007OVERHEAD\n     30      0.0   120.0   2.0\n100.0  20.00   5.00   30.00   3.0   0.00\n99999\n";
// The same with every number keyed with its point: the checker warns of nothing.
const std::string kCleanDeck = "*K710007OVERHEAD\n   30.0      0.0   120.0   2.0\n100.0  20.00   5.00   30.00   3.0   0.00\n99999\n";

ProgramResult deckTool(const TempFolder& folder, std::vector<std::string> arguments, std::string_view input = {}) {
  ProgramOptions options;
  options.program = SIGNFOUND_DECK_EXE;
  options.workDir = folder.path();
  options.arguments = std::move(arguments);
  return runProgram(input, options);
}

TEST(DeckProgram, StatusesAndWhatIsWritten) {
  TempFolder folder;
  folder.write("good.csv", kGoodTable);
  folder.write("round.csv", kRoundTable);
  folder.write("bad.csv", kBadTable);
  folder.write("deck.dat", kGoodDeck);
  folder.write("clean.dat", kCleanDeck);
  // A right keying of a design that cannot be built: re-keying hides nothing
  // of it, so the deck is re-keyed and the warning repeated.
  folder.write("unbuildable.dat", "*K710007\n   30.0      0.0   120.0   2.0\n100.0  20.00   5.00   30.00   3.0   0.30\n99999\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    bool written;
  };
  const Case cases[] = {
      {{"good.csv"}, 0, true},
      {{"--round", "round.csv"}, 1, true},
      {{"round.csv"}, 2, false},
      {{"bad.csv"}, 2, false},
      {{"good.csv", "bad.csv"}, 2, false},
      {{"--rekey", "clean.dat"}, 0, true},
      // A deck the checker warns of is re-keyed only when asked to be.
      {{"--rekey", "deck.dat"}, 2, false},
      {{"--rekey", "--keep-warnings", "deck.dat"}, 1, true},
      {{"--rekey", "unbuildable.dat"}, 1, true},
      {{"--keep-warnings", "good.csv"}, 3, false},
      {{"missing.csv"}, 3, false},
      {{"good.csv", "missing.csv"}, 3, false},
      {{"."}, 3, false},
      {{"--from=xml", "good.csv"}, 3, false},
      {{"--bogus", "good.csv"}, 3, false},
      {{}, 3, false},
      {{"--rekey", "deck.dat", "good.csv"}, 3, false},
      {{"-o"}, 3, false},
  };
  for (const Case& c : cases) {
    const std::string label = c.arguments.empty() ? "(none)" : c.arguments.back();
    const ProgramResult toStandardOutput = deckTool(folder, c.arguments);
    ASSERT_TRUE(toStandardOutput.exited) << label;
    EXPECT_EQ(toStandardOutput.status, c.status) << label << "\n" << toStandardOutput.err;
    EXPECT_EQ(!toStandardOutput.out.empty(), c.written) << label;
    if (c.status == 3) continue;
    // The same into a file that exists: replaced only when the run succeeds.
    folder.write("out.dat", "OLD DECK\n");
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), {"-o", "out.dat"});
    const ProgramResult toFile = deckTool(folder, arguments);
    EXPECT_EQ(toFile.status, c.status) << label;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(folder.read("out.dat"), c.written ? toStandardOutput.out : "OLD DECK\n") << label;
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"bad.csv", "clean.dat", "deck.dat", "good.csv", "out.dat", "round.csv", "unbuildable.dat"}));
  }
}

TEST(DeckProgram, ASpreadsheetsTableBecomesADeck) {
  TempFolder folder;
  // Saved by a spreadsheet: a byte-order mark, CR LF, a quoted title with a
  // comma and quotes, columns in its own order and one of its own.
  folder.write("route-9.csv",
               "\xEF\xBB\xBF" "Problem,Title,Notes,Area,Height,Start_Depth,Intensity,K,Target_Base,Friction_Angle,Cohesion,"
               "Unit_Weight,Safety_Factor\r\n"
               "0101,\"SIGNS, STA. 112+00 \"\"EAST\"\"\",\"two\r\nlines\",64,12,3,25,3,0,34,0,115,2\r\n"
               "0101,\"SIGNS, STA. 112+00 \"\"EAST\"\"\",,120,18,4,25,3,6,34,0,115,2\r\n");
  const ProgramResult run = deckTool(folder, {"route-9.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "*K710101SIGNS, STA. 112+00 \"EAST\"\n"
            "    34.       0.    115.    2.\n"
            "  64.    12.     3.     25.    3.     0.\n"
            " 120.    18.     4.     25.    3.     6.\n"
            "99999\n");
}

TEST(DeckProgram, JsonLinesFromTheCheckerAndStandardInput) {
  TempFolder folder;
  folder.write("deck.dat", kGoodDeck);
  ProgramOptions check;
  check.program = SIGNFOUND_CHECK_EXE;
  check.workDir = folder.path();
  check.arguments = {"--format=json", "deck.dat"};
  const ProgramResult rows = runProgram("", check);
  const ProgramResult fromStdin = deckTool(folder, {"--from=json", "-"}, rows.out);
  EXPECT_EQ(fromStdin.status, 0) << fromStdin.err;
  folder.write("rows.jsonl", rows.out);
  const ProgramResult fromFile = deckTool(folder, {"rows.jsonl"});
  EXPECT_EQ(fromFile.out, fromStdin.out);
  EXPECT_EQ(fromFile.out, "*K710007OVERHEAD\n  0.003       0.    120.    2.\n 100.    20.     5.     30.    3.     0.\n99999\n");
}

TEST(DeckProgram, AnOutputThatIsAnInputIsRefusedAndTheInputKept) {
  TempFolder folder;
  folder.write("deck.dat", kGoodDeck);
  folder.write("good.csv", kGoodTable);
  fs::create_symlink(folder.file("deck.dat"), folder.file("link.dat"));
  const std::vector<std::vector<std::string>> cases = {
      {"--rekey", "deck.dat", "-o", "deck.dat"},
      {"--rekey", "deck.dat", "-o", "link.dat"},
      {"good.csv", "-o", "./good.csv"},
      {"--rekey", "-", "-o", "/dev/stdin"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    const ProgramResult run = deckTool(folder, arguments, kGoodDeck);
    EXPECT_EQ(run.status, 3) << arguments[1] << " " << arguments[3];
    EXPECT_NE(run.err.find("is also an input of this run"), std::string::npos) << run.err;
  }
  // Standard output appended to the deck being read.
  ProgramOptions shell;
  shell.program = "/bin/sh";
  shell.workDir = folder.path();
  shell.arguments = {"-c", std::string("exec '") + SIGNFOUND_DECK_EXE + "' --rekey deck.dat >> deck.dat"};
  const ProgramResult appended = runProgram("", shell);
  EXPECT_EQ(appended.status, 3) << appended.err;
  EXPECT_EQ(folder.read("deck.dat"), kGoodDeck);
  EXPECT_EQ(folder.read("good.csv"), kGoodTable);
}

TEST(DeckProgram, AnOutputThatCannotBeWrittenIsAFailure) {
  TempFolder folder;
  folder.write("good.csv", kGoodTable);
  struct Case {
    std::string output;
    std::string says;
  };
  const Case cases[] = {
      {"/dev/full", "signfound-deck: /dev/full: cannot be written (No space left on device); nothing written\n"},
      {"no-such-folder/out.dat",
       "signfound-deck: no-such-folder/out.dat: cannot be written beside itself (No such file or directory)\n"},
      {".", "signfound-deck: .: is a folder, not a file\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = deckTool(folder, {"good.csv", "-o", c.output});
    EXPECT_EQ(run.status, 3) << c.output;
    EXPECT_EQ(run.err, c.says);
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"good.csv"});
}

TEST(DeckProgram, ANewOutputKeepsTheModeOfTheFileItReplaces) {
  TempFolder folder;
  folder.write("good.csv", kGoodTable);
  folder.write("out.dat", "OLD\n");
  ::chmod(folder.file("out.dat").c_str(), 0640);
  EXPECT_EQ(deckTool(folder, {"good.csv", "-o", "out.dat"}).status, 0);
  struct stat info {};
  ASSERT_EQ(::stat(folder.file("out.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_NE(folder.read("out.dat").find("*K710007"), std::string::npos);
}

TEST(DeckProgram, HostileNamesAndTextReachTheTerminalEscaped) {
  TempFolder folder;
  const std::string name = "evil\x1b]0;owned\x07\n.csv";
  folder.write(name, kHeader + "1,\"\x1b[2J\",30,0,120,2,100,20,5,30,3,0\r\n");
  const ProgramResult run = deckTool(folder, {name});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("evil\\x1B]0;owned\\x07\\x0A.csv:2:2: error: the title holds a byte that is not printable ASCII (\\x1B at character 1)"),
            std::string::npos)
      << run.err;
  const ProgramResult missing = deckTool(folder, {"no\x1b[31m.csv"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_EQ(missing.err, "signfound-deck: no\\x1B[31m.csv: No such file or directory\n");
}

// Every signal that would end the run, at whatever moment it comes once the
// output is set up, leaves an output file as it was with nothing beside it,
// and standard output without a byte (the deck is spooled until whole); the
// run ends by that signal. The test signals only once the program shows it
// is at work: its temporary file, or its unnamed spool, held in the folder.
// The deck never ends but stops coming: its writer, after a thousand signs,
// waits on the test's input, so the program reads on until the signal comes
// however long the test takes to send it (an endless stream would reach the
// limit of the copy first on a slow machine).
TEST(DeckProgram, AnInterruptLeavesTheOutputAsItWas) {
  const std::string endless =
      "ulimit -c 0; exec \"$0\" \"$@\" < <(printf '*K710007ENDLESS\\n   30.0      0.0   120.0   2.0\\n'; "
      "yes '100.0  20.00   5.00   30.00   3.0   0.00' | head -n 1000; exec cat)";
  for (const int number : endingSignals()) {
    for (const bool toFile : {true, false}) {
      TempFolder folder;
      folder.write("out.dat", "kept\n");
      ProgramOptions options;
      options.program = SIGNFOUND_DECK_EXE;
      options.workDir = folder.path();
      options.launcher = {"env", "TMPDIR=" + folder.path(), "bash", "-c", endless};
      options.arguments = {"--rekey", "-"};
      if (toFile) options.arguments = {"--rekey", "-o", "out.dat", "-"};
      ProgramSession session(options);
      const bool atWork = toFile ? session.waitUntil([&] { return folder.names().size() == 2; })
                                 : session.waitUntil([&] { return session.holdsFileIn(folder.path()); });
      ASSERT_TRUE(atWork) << strsignal(number);
      session.sendSignal(number);
      // The signal is pending before the deck's writer sees its end.
      session.closeInput();
      const ProgramResult run = session.finish();
      EXPECT_FALSE(run.exited) << strsignal(number) << "\n" << run.err;
      EXPECT_EQ(run.signal, number);
      EXPECT_EQ(run.out, "") << strsignal(number);
      EXPECT_EQ(folder.read("out.dat"), "kept\n") << strsignal(number);
      EXPECT_EQ(folder.names(), std::vector<std::string>{"out.dat"}) << strsignal(number);
      const std::string said = number == SIGPIPE ? ""
                               : toFile          ? "signfound-deck: interrupted; out.dat is left as it was\n"
                                                 : "signfound-deck: interrupted; nothing written to standard output\n";
      EXPECT_EQ(run.err, said) << strsignal(number);
    }
  }
}

// Past a limit on the size of a file (ulimit -f) the write fails and the run
// ends by its usual path: the file as it was, nothing beside it, status 3.
TEST(DeckProgram, AFileSizeLimitIsAFailedWrite) {
  TempFolder folder;
  std::string table = kHeader;
  for (int i = 0; i < 4000; ++i) table += "0007,OVERHEAD,30,0,120,2,100,20,5,30,3,0\r\n";
  folder.write("big.csv", table);
  folder.write("out.dat", "kept\n");
  ProgramOptions options;
  options.program = "/bin/bash";
  options.workDir = folder.path();
  options.arguments = {"-c", std::string("ulimit -f 100; exec '") + SIGNFOUND_DECK_EXE + "' big.csv -o out.dat"};
  const ProgramResult run = runProgram("", options);
  EXPECT_TRUE(run.exited) << run.signal;
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "signfound-deck: out.dat: cannot be written (File too large); nothing written\n");
  EXPECT_EQ(folder.read("out.dat"), "kept\n");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"big.csv", "out.dat"}));
}

TEST(DeckProgram, HelpAndVersion) {
  TempFolder folder;
  const ProgramResult help = deckTool(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: signfound-deck [OPTION]... TABLE...\n", 0), 0u);
  // The page that writes and re-keys decks in a browser is named.
  EXPECT_NE(help.out.find("\nThe same in a browser, offline: signfound.html, installed"), std::string::npos) << help.out;
  const ProgramResult version = deckTool(folder, {"--version"});
  EXPECT_EQ(version.out, std::string("signfound-deck ") + SIGNFOUND_VERSION + "\n");
  // An answer that cannot be written is a failure, said as the checker says it.
  for (const char* option : {"--help", "--version"}) {
    ProgramOptions shell;
    shell.program = "/bin/sh";
    shell.workDir = folder.path();
    shell.arguments = {"-c", std::string("exec '") + SIGNFOUND_DECK_EXE + "' " + option + " > /dev/full"};
    const ProgramResult full = runProgram("", shell);
    EXPECT_EQ(full.status, 3) << option;
    EXPECT_EQ(full.err, "signfound-deck: standard output: cannot be written (No space left on device)\n") << option;
  }
}

}  // namespace
