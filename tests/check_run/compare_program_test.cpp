// signfound-check --compare as a user runs it: diff's statuses, NEW's lines,
// the three formats, a deck on standard input, and every trouble said and 2.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ending_signals.h"
#include "check_runs.h"
#include "program_runner.h"

namespace {

namespace fs = std::filesystem;

// OLD has two problems. Problem 0001 has two sign cards and problem 0002 is a clay problem with a
// cohesion of 1500 psf. NEW adds a comment line above and lowers that cohesion to 1200 psf.
const std::string kOld =
    "*K710001GUIDE SIGNS - SAND\n"
    "   32.0      0.0   115.0   2.0\n"
    "240.0  24.00   6.00   30.00   3.0   6.00\n"
    "120.0  18.00   5.00   30.00   3.0   4.50\n"
    "99999\n"
    "*K710002OVERHEAD SIGN - STIFF CLAY\n"
    "    0.0   1500.0   120.0   2.0\n"
    "180.0  22.00   6.00   30.00   3.0   5.00\n"
    "99999\n";
// A comment above, and the clay softened after the borings.
const std::string kNew =
    "REVISION B: CLAY FROM THE 2026 BORINGS\n"
    "*K710001GUIDE SIGNS - SAND\n"
    "   32.0      0.0   115.0   2.0\n"
    "240.0  24.00   6.00   30.00   3.0   6.00\n"
    "120.0  18.00   5.00   30.00   3.0   4.50\n"
    "99999\n"
    "*K710002OVERHEAD SIGN - STIFF CLAY\n"
    "    0.0   1200.0   120.0   2.0\n"
    "180.0  22.00   6.00   30.00   3.0   5.00\n"
    "99999\n";

// Splits on '\n' only, so a CSV row keeps its '\r'. A final newline adds no empty line after it.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// As with diff, the status is 0 for the same results, 1 for changes and 2 for trouble.
TEST(CompareProgram, StatusAndLinesFollowDiff) {
  TempFolder folder;
  folder.write("a.dat", kOld);
  folder.write("b.dat", kNew);
  folder.write("a-copy.dat", kOld);
  folder.write("a-commented.dat", "JOB 14-0327\n" + kOld);
  // Identical decks print nothing on either stream.
  const ProgramResult same = check(folder, {"--compare", "a.dat", "a-copy.dat"});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");
  EXPECT_EQ(same.err, "");
  // A comment changes no result: said, and 0.
  const ProgramResult commented = check(folder, {"--compare", "a.dat", "a-commented.dat"});
  EXPECT_EQ(commented.status, 0);
  EXPECT_EQ(commented.out,
            "a-commented.dat:1: 1 card (line 1) that signfound skips added before this problem "
            "[cards-added]\n");
  const ProgramResult moved = check(folder, {"--compare", "a.dat", "b.dat"});
  EXPECT_EQ(moved.status, 1);
  const std::vector<std::string> lines = linesOf(moved.out);
  ASSERT_EQ(lines.size(), 3u) << moved.out;
  EXPECT_EQ(lines[1], "b.dat:8: problem \"0002\": soil changed: cohesion 1500 -> 1200 psf (OLD line 7) [soil-changed]");
  // rfind with position 0 is a starts-with test. The moved depth itself is not pinned; only the
  // start and end of the line are.
  EXPECT_EQ(lines[2].rfind("b.dat:9: sign 1 of problem \"0002\": the same card; result moved: solved: depth ", 0), 0u)
      << lines[2];
  EXPECT_TRUE(lines[2].ends_with(" [result-moved]"));
  EXPECT_EQ(moved.err, "");
}

// "-" takes NEW from standard input.
TEST(CompareProgram, TablesAndStandardInput) {
  TempFolder folder;
  folder.write("a.dat", kOld);
  folder.write("b.dat", kNew);
  const ProgramResult csv = check(folder, {"--compare", "--format=csv", "a.dat", "-"}, kNew);
  EXPECT_EQ(csv.status, 1);
  const std::vector<std::string> rows = linesOf(csv.out);
  // The four rows are the header, then cards-added, soil-changed and result-moved.
  ASSERT_EQ(rows.size(), 4u) << csv.out;
  EXPECT_EQ(rows[0],
            "kind,old_line,new_line,problem,sign,what,old_outcome,old_depth,old_flange,old_base,new_outcome,"
            "new_depth,new_flange,new_base,moved\r");
  EXPECT_EQ(rows[3].rfind("result-moved,8,9,0002,1,the same card,solved,", 0), 0u) << rows[3];
  EXPECT_TRUE(rows[3].ends_with(",1\r"));
  // With -o, nothing reaches standard output. The JSON file holds one object per line, and the
  // added comment has null for old_line because no OLD card matches it.
  const ProgramResult json = check(folder, {"--compare", "--format=json", "-o", "changes.json", "a.dat", "b.dat"});
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.out, "");
  const std::vector<std::string> objects = linesOf(folder.read("changes.json"));
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[0].rfind("{\"kind\":\"cards-added\",\"old_line\":null,\"new_line\":1,", 0), 0u) << objects[0];
  EXPECT_TRUE(objects[2].ends_with("\"moved\":true}")) << objects[2];
}

// Each kind of trouble must give status 2, say so on standard error and leave standard output
// empty.
TEST(CompareProgram, TroubleIsTwoAndSaid) {
  TempFolder folder;
  folder.write("a.dat", kOld);
  folder.write("b.dat", kNew);
  // The link points at a.dat, so the same-file check must go past the name. Likewise the directory
  // named folder.dat must be refused as a deck.
  std::filesystem::create_symlink(folder.file("a.dat"), folder.file("link.dat"));
  std::filesystem::create_directory(folder.file("folder.dat"));
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* says;
  } cases[] = {
      {"the same name twice", {"--compare", "a.dat", "a.dat"}, "a.dat: is the same file as OLD, a.dat"},
      {"a link to OLD", {"--compare", "a.dat", "link.dat"}, "link.dat: is the same file as OLD, a.dat"},
      {"standard input twice", {"--compare", "-", "-"}, "-: is the same file as OLD, -"},
      {"a missing deck", {"--compare", "a.dat", "missing.dat"}, "missing.dat: "},
      {"a folder", {"--compare", "folder.dat", "b.dat"}, "folder.dat: is a folder, not a deck"},
      {"one deck", {"--compare", "a.dat"}, "--compare takes two decks"},
      {"three decks", {"--compare", "a.dat", "b.dat", "a.dat"}, "--compare takes two decks"},
      {"a sheet", {"--compare", "--format=html", "a.dat", "b.dat"}, "--compare gives text, csv or json"},
      {"the output is a deck", {"--compare", "-o", "b.dat", "a.dat", "b.dat"}, "b.dat: is also the output file"},
  };
  // Only part of the message is checked: the missing deck's line continues with the system's error
  // text.
  for (const Case& c : cases) {
    const ProgramResult run = check(folder, c.arguments);
    EXPECT_EQ(run.status, 2) << c.name << "\n" << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << "\n" << run.err;
    EXPECT_EQ(run.out, "") << c.name;
  }
  EXPECT_EQ(folder.read("b.dat"), kNew);  // the deck named as output is left as it was
}

// A deck the user may not read is trouble, said of that deck.
TEST(CompareProgram, AnUnreadableDeckIsTwo) {
  // The deck is made unreadable by its mode of 0. The program is launched through an unprivileged
  // launcher so that the mode takes effect.
  TempFolder folder;
  folder.write("a.dat", kOld);
  const std::string locked = folder.write("locked.dat", kNew);
  ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
  ProgramOptions options;
  options.program = SIGNFOUND_CHECK_EXE;
  options.workDir = folder.path();
  options.launcher = unprivilegedLauncher();
  options.arguments = {"--compare", "a.dat", "locked.dat"};
  // The folder and a.dat are opened up to everyone, so locked.dat is the only file the
  // unprivileged run cannot read.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(folder.file("a.dat").c_str(), 0644), 0);
  const ProgramResult run = runProgram({}, options);
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_NE(run.err.find("locked.dat: "), std::string::npos) << run.err;
}

// What the system does to a comparison: a full disk, a named pipe nobody
// writes to. Each is diff's trouble, 2, said of the file, and the -o file
// is left as it was.
TEST(CompareProgram, RealFaultsAreTwoAndSaid) {
  // The named pipe is opened by no writer, so reading it as OLD has to wait until the program's
  // own timeout ends it.
  TempFolder folder;
  folder.write("a.dat", kOld);
  folder.write("b.dat", kNew);
  ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0600), 0);
  // Each script is run by the shell. The second one sends the program's standard output to
  // /dev/full, so the failure comes on standard output and not on an -o file.
  struct Case {
    const char* script;
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {"exec \"$0\" \"$@\"", {"--compare", "-o", "/dev/full", "a.dat", "b.dat"},
       "signfound-check: /dev/full: cannot be written (No space left on device)\n"},
      {"exec \"$0\" \"$@\" > /dev/full", {"--compare", "a.dat", "b.dat"},
       "signfound-check: standard output: cannot be written (No space left on device); what it holds is "
       "incomplete\n"},
      // The program gives up on its own alarm; the test reads no clock.
      {"exec \"$0\" \"$@\"", {"--compare", "-o", "out.txt", "pipe", "b.dat"},
       "signfound-check: pipe: is a named pipe that no program opened for writing within 10 seconds\n"},
  };
  for (const Case& c : cases) {
    // out.txt is rewritten before every case, so each case on its own must leave it untouched.
    folder.write("out.txt", "kept\n");
    const ProgramResult run = checkUnder(folder, c.script, c.arguments);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(folder.read("out.txt"), "kept\n") << c.err;
    // The exact list of names shows that no temporary file was left beside the output.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.dat", "b.dat", "out.txt", "pipe"})) << c.err;
  }
}

// Every ending signal, once the comparison writes its output, leaves the -o
// file as it was with nothing beside it, and ends the run by that signal.
// The decks are long enough that the run is still at work when the test,
// having seen its temporary file appear, signals it.
TEST(CompareProgram, AnInterruptLeavesTheFileAsItWas) {
  // 100000 sign cards keep the comparison busy long enough for the test to signal it while it is
  // still writing.
  TempFolder folder;
  std::string older = "*K710001GUIDE SIGNS - SAND\n   32.0      0.0   115.0   2.0\n";
  for (int i = 0; i < 100000; ++i) older += "240.0  24.00   6.00   30.00   3.0   6.00\n";
  older += "99999\n";
  std::string newer = older;
  // Changing only the soil card's friction angle from 32.0 to 34.0 makes the decks differ, so
  // there is output to write.
  newer.replace(newer.find("   32.0"), 7, "   34.0");
  folder.write("a.dat", older);
  folder.write("b.dat", newer);
  for (const int number : endingSignals()) {
    folder.write("out.txt", "kept\n");
    ProgramOptions options;
    options.program = SIGNFOUND_CHECK_EXE;
    options.workDir = folder.path();
    // Core dumps are turned off, so a signal that would dump core writes no core file into the
    // folder.
    options.launcher = {"bash", "-c", "ulimit -c 0; exec \"$0\" \"$@\""};
    options.arguments = {"--compare", "-o", "out.txt", "a.dat", "b.dat"};
    ProgramSession session(options);
    session.closeInput();
    // A fourth name beside a.dat, b.dat and out.txt is the program's temporary file. It shows that
    // writing has begun, so the signal arrives mid-write.
    ASSERT_TRUE(session.waitUntil([&] { return folder.names().size() == 4; })) << strsignal(number);
    session.sendSignal(number);
    const ProgramResult run = session.finish();
    EXPECT_FALSE(run.exited) << strsignal(number) << "\n" << run.err;
    EXPECT_EQ(run.signal, number);
    EXPECT_EQ(folder.read("out.txt"), "kept\n") << strsignal(number);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"a.dat", "b.dat", "out.txt"})) << strsignal(number);
    // On SIGPIPE standard error must stay empty. On every other ending signal the program says the
    // -o file was kept.
    EXPECT_EQ(run.err, number == SIGPIPE ? "" : "signfound-check: interrupted; out.txt is left as it was\n");
  }
}

// A deck from a pipe is copied to be walked twice, up to a bound; past it
// the comparison is trouble, said of that deck, and nothing is written. The
// test build lowers the bound to 1 MB, so that no test copies 256 MB.
TEST(CompareProgram, APipePastTheCopyBoundIsTwo) {
  // Matches the lowered bound the test build uses. longNew grows until it is larger than this.
  constexpr long long kBound = 1024 * 1024;
  std::string longNew = kNew;
  while (static_cast<long long>(longNew.size()) <= kBound) longNew += "C A NOTE KEPT WITH THE DECK\n";
  // The first case sets the bound one byte below NEW's size, the third sets it at exactly that
  // size, and the second feeds the oversized deck as OLD against a 1 MB bound.
  struct Case {
    const char* name;
    long long bound;
    std::vector<std::string> decks;
    int status;
  } cases[] = {
      {"NEW one byte past the bound", static_cast<long long>(longNew.size()) - 1, {"a.dat", "-"}, 2},
      {"OLD past the bound", kBound, {"-", "a.dat"}, 2},
      {"NEW exactly at the bound", static_cast<long long>(longNew.size()), {"a.dat", "-"}, 1},
  };
  for (const Case& c : cases) {
    // Each case runs twice, once writing to standard output and once to an -o file that already
    // holds "kept".
    for (const bool toFile : {false, true}) {
      TempFolder folder;
      folder.write("a.dat", kOld);
      if (toFile) folder.write("out.txt", "kept\n");
      // TMPDIR points at spool, so any copy the program spools is visible there, and it must be
      // gone when the run ends.
      fs::create_directory(folder.file("spool"));
      ProgramOptions options;
      options.program = SIGNFOUND_CHECK_FAULTS_EXE;
      options.workDir = folder.path();
      options.launcher = {"env", "SIGNFOUND_PIPE_COPY_LIMIT=" + std::to_string(c.bound),
                          "TMPDIR=" + folder.file("spool")};
      options.arguments = {"--compare"};
      if (toFile) options.arguments.insert(options.arguments.end(), {"-o", "out.txt"});
      options.arguments.insert(options.arguments.end(), c.decks.begin(), c.decks.end());
      const ProgramResult run = runProgram(longNew, options);
      const std::string what = std::string(c.name) + (toFile ? ", to a file" : "");
      EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
      EXPECT_TRUE(fs::is_empty(folder.file("spool"))) << what;
      if (c.status == 2) {
        // The MB figure is the bound divided by 1048576, rounded down. In the first case the bound
        // is just over 1 MB, so the message says 1 MB.
        EXPECT_EQ(run.err, "signfound-check: -: holds more than the " + std::to_string(c.bound / (1024 * 1024)) +
                               " MB a comparison copies of a deck from a pipe or a terminal; save it to a file "
                               "and name the file\n")
            << what;
        EXPECT_EQ(run.out, "") << what;
        if (toFile) {
          EXPECT_EQ(folder.read("out.txt"), "kept\n") << what;
        }
      } else {
        EXPECT_EQ(run.err, "") << what;
        EXPECT_NE((toFile ? folder.read("out.txt") : run.out).find("[result-moved]"), std::string::npos) << what;
      }
      // The folder should then hold a.dat and spool, plus out.txt when one was written, and
      // nothing else.
      EXPECT_EQ(folder.names().size(), toFile ? 3u : 2u) << what;
    }
  }
}

}  // namespace
