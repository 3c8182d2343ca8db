// The command line of the real program: --help and --version tell and touch
// nothing, any other argument is a usage error, and a run without arguments
// holds the dialogue exactly as it always has.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue_texts.h"
#include "program_runner.h"

namespace {

const std::string kOldReport = "OLD REPORT\r\n";
const std::string kUsageError =
    "signfound: signfound takes no arguments; it asks for the deck and report names "
    "(signfound --help tells more)\n";

// A folder as a user has it when the program is started by mistake with
// arguments: a deck and an old report.
struct UserFolder {
  TempFolder folder;
  std::string deck;
  UserFolder() {
    folder.write("deck.dat", "*K710008SECOND\n30.0         0.0   120.0   2.0\n99999\n");
    deck = folder.read("deck.dat");
  }
  UserFolder(const UserFolder&) = delete;
  UserFolder& operator=(const UserFolder&) = delete;

  std::set<std::string> names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      names.insert(entry.path().filename().string());
    return names;
  }
};

// Runs the program with `arguments`, answers ready on its standard input that
// would overwrite the old report.
ProgramResult runWith(UserFolder& user, std::vector<std::string> arguments, std::vector<std::string> launcher = {}) {
  user.folder.write("out.rpt", kOldReport);
  ProgramOptions options;
  options.workDir = user.folder.path();
  options.arguments = std::move(arguments);
  options.launcher = std::move(launcher);
  return runProgram("deck.dat\nout.rpt\nY\n", options);
}

void expectNothingTouched(const UserFolder& user, const std::string& what) {
  EXPECT_EQ(user.names(), (std::set<std::string>{"deck.dat", "out.rpt"})) << what;
  EXPECT_EQ(user.folder.read("out.rpt"), kOldReport) << what;
  EXPECT_EQ(user.folder.read("deck.dat"), user.deck) << what;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += "[" + word + "]";
  return text;
}

}  // namespace

TEST(ProgramArgumentsTest, HelpTellsHowToRunAndTouchesNothing) {
  UserFolder user;
  ProgramResult run = runWith(user, {"--help"});
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.rfind("Usage: signfound\n", 0), 0u) << run.out;
  // What a new user needs: the questions, the batch form, where to read on.
  for (const char* part : {"name of the deck", "name of the report", "overwritten",
                           "printf 'deck.dat\\ndeck.rpt\\nY\\n' | signfound", "signfound-check deck.dat",
                           "man signfound", "user-guide.md", "--version"})
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  EXPECT_EQ(run.out.find("ENTER"), std::string::npos) << "no prompt";
  // It fits a terminal of 80 columns.
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
  expectNothingTouched(user, "--help");
}

TEST(ProgramArgumentsTest, VersionIsTheProjectsAndTouchesNothing) {
  UserFolder user;
  ProgramResult run = runWith(user, {"--version"});
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "signfound " SIGNFOUND_VERSION "\n");
  expectNothingTouched(user, "--version");
}

TEST(ProgramArgumentsTest, AnyOtherArgumentIsAUsageError) {
  // The deck named on the command line is the likeliest; the others are near
  // misses of the two arguments the program knows.
  const std::vector<std::vector<std::string>> cases = {
      {"deck.dat"}, {"deck.dat", "out.rpt"}, {"-h"},  {"--HELP"}, {"--help=yes"}, {"--help", "--version"},
      {"--version", "deck.dat"}, {""}, {"--"}, {"-"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    UserFolder user;
    ProgramResult run = runWith(user, arguments);
    EXPECT_TRUE(run.exited) << joined(arguments);
    EXPECT_EQ(run.status, 2) << joined(arguments);
    EXPECT_EQ(run.out, "") << joined(arguments);
    EXPECT_EQ(run.err, kUsageError) << joined(arguments);
    expectNothingTouched(user, joined(arguments));
  }
}

TEST(ProgramArgumentsTest, HelpThatCannotBeWrittenIsAWriteError) {
  UserFolder user;
  ProgramResult run = runWith(user, {"--help"}, {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full"});
  EXPECT_EQ(run.status, 38);
  EXPECT_EQ(run.err, "signfound: error during write to standard output: No space left on device\n");
  expectNothingTouched(user, "--help >/dev/full");
}

TEST(ProgramArgumentsTest, WithoutArgumentsTheDialogueIsUnchanged) {
  // The bundled example, answered as a script answers it, with and without an
  // old report, and with the clock of the committed report.
  const std::string source = SIGNFOUND_SOURCE_DIR "/examples/";
  TempFolder reference;
  std::filesystem::copy_file(source + "highway-signs.dat", reference.file("deck.dat"));
  std::filesystem::copy_file(source + "highway-signs.rpt", reference.file("expected.rpt"));
  const std::string expected = reference.read("expected.rpt");

  struct Case {
    const char* name;
    bool oldReport;
    const char* answers;
    int status;
    std::string out;
  } cases[] = {
      {"two answers, no report", false, "deck.dat\nout.rpt\n", 0, kBothPrompts},
      {"a third Y, no report: never read", false, "deck.dat\nout.rpt\nY\n", 0, kBothPrompts},
      {"a third Y over an old report", true, "deck.dat\nout.rpt\nY\n", 0, kBothPrompts + kQuestion},
      {"two answers over an old report", true, "deck.dat\nout.rpt\n", 24, kBothPrompts + kQuestion},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    std::filesystem::copy_file(reference.file("deck.dat"), folder.file("deck.dat"));
    if (c.oldReport) folder.write("out.rpt", kOldReport);
    ProgramOptions options;
    options.workDir = folder.path();
    options.launcher = {"env", "TZ=UTC", "ASAN_OPTIONS=verify_asan_link_order=0", "faketime", "-f",
                        "2008-03-14 09:41:27"};
    ProgramResult run = runProgram(c.answers, options);
    EXPECT_TRUE(run.exited) << c.name;
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.out, c.out) << c.name;
    if (c.status == 0) {
      EXPECT_EQ(run.err, "") << c.name;
      EXPECT_EQ(folder.read("out.rpt"), expected) << c.name;
    } else {
      EXPECT_EQ(firstLine(run.err), severeLine(24, "end-of-file during read, unit -4, file CONIN$")) << c.name;
      EXPECT_EQ(folder.read("out.rpt"), kOldReport) << c.name;
    }
  }
}
