// Opening the deck and the report through the real program: each refusal of
// the system ends the run with its catalogue number, unit and absolute path.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "dialogue_texts.h"
#include "program_runner.h"

namespace {

// Runs the program with the folder as its working directory, so every relative name in the input
// resolves inside the folder. With `unprivileged` set, the run goes through
// `unprivilegedLauncher()`, which the cases use so that permission bits such as mode 0 actually
// refuse access.
ProgramResult runIn(const TempFolder& folder, const std::string& input, bool unprivileged = false) {
  ProgramOptions options;
  options.workDir = folder.path();
  if (unprivileged) options.launcher = unprivilegedLauncher();
  return runProgram(input, options);
}

// Leaves a Unix socket at `path`: an entry that exists but opens as no file.
void makeSocket(const std::string& path) {
  // The socket is bound and then closed. The socket entry stays in the folder after `close`, and
  // that entry is what the deck and report cases need.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A name of N characters needs N+1 bytes in `sun_path` because of its terminator, so N must be
  // below the array size. An `ASSERT` here returns only from `makeSocket`, not from the test that
  // called it.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

// One refusal of the system. `number` is both the expected exit status and the catalogue number in
// the first line of standard error. A null `prepare` adds nothing to the folder.
struct OpenCase {
  const char* what;
  std::function<void(const TempFolder&)> prepare;
  std::string input;
  int number;
  std::string text;           // the message text, "%f" standing for the folder
  bool asked = false;         // the overwrite question was asked
  bool unprivileged = false;  // run under a user the files refuse
};

// Replaces each "%f" with the folder path. For example, "file %f/dir" in /tmp/a becomes "file
// /tmp/a/dir". A text without "%f", as in the empty-name cases, is returned unchanged.
std::string withFolder(std::string text, const TempFolder& folder) {
  for (size_t at = text.find("%f"); at != std::string::npos; at = text.find("%f"))
    text.replace(at, 2, folder.path());
  return text;
}

// Every case starts from an empty deck.dat, so that the report cases have a deck that opens.
// `prepare` runs after it is written, so a case can still change the deck's mode. Only the first
// line of standard error is compared. Standard output must hold both prompts, plus the overwrite
// question only when `asked` is set.
void expectEnds(const OpenCase& c) {
  TempFolder folder;
  folder.write("deck.dat", "");
  if (c.prepare) c.prepare(folder);
  ProgramResult run = runIn(folder, c.input, c.unprivileged);
  EXPECT_TRUE(run.exited) << c.what;
  EXPECT_EQ(run.status, c.number) << c.what;
  EXPECT_EQ(firstLine(run.err), severeLine(c.number, withFolder(c.text, folder))) << c.what;
  EXPECT_EQ(run.out, kBothPrompts + (c.asked ? kQuestion : "")) << c.what;
}

}  // namespace

// Failures opening the deck report unit 5. A blank name reports nothing after "file ", while a
// relative name is shown joined to the folder.
TEST(OpenErrorsProgramTest, DeckRefusals) {
  const OpenCase cases[] = {
      {"missing deck", nullptr, "DECK.DAT\nout.rpt\n", 29, "file not found, unit 5, file %f/DECK.DAT"},
      {"missing folder", nullptr, "none/deck.dat\nout.rpt\n", 29, "file not found, unit 5, file %f/none/deck.dat"},
      {"empty name", nullptr, "   \nout.rpt\n", 29, "file not found, unit 5, file "},
      {"folder as deck", [](const TempFolder& f) { mkdir(f.file("dir").c_str(), 0755); }, "dir\nout.rpt\n", 30,
       "open failure, unit 5, file %f/dir"},
      {"socket as deck", [](const TempFolder& f) { makeSocket(f.file("sock")); }, "sock\nout.rpt\n", 42,
       "no such device, unit 5, file %f/sock"},
      {"file as folder", nullptr, "deck.dat/x\nout.rpt\n", 29, "file not found, unit 5, file %f/deck.dat/x"},
      {"unreadable deck", [](const TempFolder& f) { chmod(f.file("deck.dat").c_str(), 0); }, "deck.dat\nout.rpt\n",
       9, "permission to access file denied, unit 5, file %f/deck.dat", false, true},
  };
  // Each case gets its own fresh folder inside `expectEnds`, so one case cannot leave files behind
  // for the next.
  for (const OpenCase& c : cases) expectEnds(c);
}

// The run ends at the deck, before the report name is used. The "y" in the first input is never
// asked for, the old report keeps "OLD", and a new name is never created.
TEST(OpenErrorsProgramTest, MissingDeckNeverQuestionsOrCreatesTheReport) {
  TempFolder folder;
  folder.write("old.rpt", "OLD");
  ProgramResult run = runIn(folder, "missing.dat\nold.rpt\ny\n");
  EXPECT_EQ(run.status, 29);
  EXPECT_EQ(run.out, kBothPrompts);
  EXPECT_EQ(folder.read("old.rpt"), "OLD");
  run = runIn(folder, "missing.dat\nnew.rpt\n");
  EXPECT_EQ(run.status, 29);
  EXPECT_FALSE(folder.exists("new.rpt"));
}

// Failures opening the report report unit 6. `asked` is set only where the name was an existing
// entry, so the question came before the failure.
TEST(OpenErrorsProgramTest, ReportRefusals) {
  const OpenCase cases[] = {
      {"missing folder", nullptr, "deck.dat\nnone/out.rpt\n", 29, "file not found, unit 6, file %f/none/out.rpt"},
      {"empty name", nullptr, "deck.dat\n\n", 29, "file not found, unit 6, file "},
      // A folder is no existing file: no question, then the creation fails.
      {"folder as report", [](const TempFolder& f) { mkdir(f.file("dir").c_str(), 0755); }, "deck.dat\ndir\n", 30,
       "open failure, unit 6, file %f/dir"},
      // The name is taken (by a link to nowhere) by the time it is created.
      {"dangling link", [](const TempFolder& f) { ASSERT_EQ(symlink(f.file("nowhere").c_str(), f.file("out.rpt").c_str()), 0); },
       "deck.dat\nout.rpt\n", 10, "cannot overwrite existing file, unit 6, file %f/out.rpt"},
      {"socket as report", [](const TempFolder& f) { makeSocket(f.file("sock")); }, "deck.dat\nsock\ny\n", 42,
       "no such device, unit 6, file %f/sock", true},
      {"unreadable, unwritable report", [](const TempFolder& f) { chmod(f.write("out.rpt", "OLD").c_str(), 0); },
       "deck.dat\nout.rpt\ny\n", 9, "permission to access file denied, unit 6, file %f/out.rpt", true, true},
      {"folder refuses creation",
       [](const TempFolder& f) {
         mkdir(f.file("shut").c_str(), 0555);
         // `mkdir` applies the umask to its mode, so `chmod` sets 0555 exactly. With no write bit
         // on "shut", the unprivileged run cannot create a file inside it.
         chmod(f.file("shut").c_str(), 0555);
       },
       "deck.dat\nshut/out.rpt\n", 9, "permission to access file denied, unit 6, file %f/shut/out.rpt", false, true},
  };
  for (const OpenCase& c : cases) expectEnds(c);
}

// Each case names deck.dat by another route. The run must refuse with 10 after "y" and exit
// normally after "N", and in both runs the deck keeps its bytes.
TEST(OpenErrorsProgramTest, ReportThatIsTheDeckIsNeverWritten) {
  const std::string deck = "*K71   1 A PROBLEM\n 30.0 0.0 110.0 2.0\n";
  struct Case {
    const char* what;
    std::function<std::string(const TempFolder&)> reportName;  // makes the other name, returns it
  } cases[] = {
      {"same name", [](const TempFolder&) { return std::string("deck.dat"); }},
      {"other path", [](const TempFolder& f) { return f.file("sub/../deck.dat"); }},
      {"symbolic link", [](const TempFolder& f) {
         EXPECT_EQ(symlink(f.file("deck.dat").c_str(), f.file("link.rpt").c_str()), 0);
         return std::string("link.rpt");
       }},
      {"hard link", [](const TempFolder& f) {
         EXPECT_EQ(link(f.file("deck.dat").c_str(), f.file("hard.rpt").c_str()), 0);
         return std::string("hard.rpt");
       }},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    folder.write("deck.dat", deck);
    // "sub" must exist for "sub/../deck.dat" to resolve, since the path lookup passes through
    // "sub" before "..".
    mkdir(folder.file("sub").c_str(), 0755);
    std::string name = c.reportName(folder);
    // An absolute name from `f.file` is expected in the message as given. A relative name is
    // expected joined to the folder.
    std::string path = name.front() == '/' ? name : folder.file(name);
    ProgramResult run = runIn(folder, "deck.dat\n" + name + "\ny\n");
    EXPECT_EQ(run.status, 10) << c.what;
    EXPECT_EQ(run.out, kBothPrompts + kQuestion) << c.what;
    EXPECT_EQ(firstLine(run.err), severeLine(10, "cannot overwrite existing file, unit 6, file " + path)) << c.what;
    EXPECT_EQ(folder.read("deck.dat"), deck) << c.what;

    run = runIn(folder, "deck.dat\n" + name + "\nN\n");
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.out, kBothPrompts + kQuestion + kExiting) << c.what;
    EXPECT_EQ(folder.read("deck.dat"), deck) << c.what;
  }
}

// Runs unprivileged so that mode 0444 does refuse writing. A deck with no problem, such as the
// empty one here, writes no record.
TEST(OpenErrorsProgramTest, ReadOnlyReportOpensWithoutError) {
  // Writing is refused but reading is not: the report opens for reading only,
  // and a deck with no problem writes nothing, so the run ends normally.
  TempFolder folder;
  folder.write("deck.dat", "");
  // `write` returns the file's path, which `chmod` then uses.
  chmod(folder.write("out.rpt", "OLD").c_str(), 0444);
  ProgramResult run = runIn(folder, "deck.dat\nout.rpt\ny\n", true);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.read("out.rpt"), "OLD");
}

TEST(OpenErrorsProgramTest, ReportThatVanishesBeforeTheReply) {
  TempFolder folder;
  folder.write("deck.dat", "");
  folder.write("out.rpt", "OLD");
  ProgramOptions options;
  options.workDir = folder.path();
  ProgramSession session(options);
  session.send("deck.dat\nout.rpt\n");
  // Waiting for the question first makes sure the report existed when it was checked. The unlink
  // then falls between that check and the reply.
  ASSERT_TRUE(session.waitForOutput(kQuestion));
  ASSERT_EQ(unlink(folder.file("out.rpt").c_str()), 0);
  session.send("y\n");
  // With input closed, no further answers can follow the "y".
  session.closeInput();
  ProgramResult run = session.finish();
  // The vanished report fails with 29 on unit 6, and the run does not recreate it.
  EXPECT_EQ(run.status, 29);
  EXPECT_EQ(firstLine(run.err), severeLine(29, "file not found, unit 6, file " + folder.file("out.rpt")));
  EXPECT_FALSE(folder.exists("out.rpt"));
}
