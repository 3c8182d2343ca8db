// Console interrupts sent at random moments of whole runs over a long deck:
// at each prompt, at the overwrite question and while the deck is solved.
// Every run must end with the event's status and its one interrupt line, and
// leave the report holding whole records only, closed. Some of the runs go
// under strace, whose record of the calls shows each file closed once and
// nothing written once the interrupt line is out.
//
// The moments come from a seeded generator; SIGNFOUND_SOAK_SEED picks other
// ones, and a failure names the seed that repeats it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogue_texts.h"
#include "program_runner.h"
#include "run_end_trace.h"
#include "syscall_trace.h"

namespace {

constexpr int kRuns = 240;
constexpr std::uint64_t kDefaultSeed = 20080314;
// 30000 signs: a quarter of a second in the release build, longer than the
// start of a run by far.
constexpr int kProblems = 600;
constexpr int kSignsPerProblem = 50;
constexpr std::chrono::microseconds kLongestDialogueWait{1000};
// The signal in the deck comes within the first tenth of an uninterrupted
// run, however fast the build and the machine: nearly every one mid-deck.
constexpr int kDeckWaitShare = 10;
// One run in this many goes under strace.
constexpr int kTracedOneIn = 8;

struct ConsoleEvent {
  int signal;
  const char* name;
  int status;
  const char* word;
};

const ConsoleEvent kEvents[] = {
    {SIGINT, "SIGINT", 130, "control-C"},
    {SIGQUIT, "SIGQUIT", 1, "control-BREAK"},
    {SIGHUP, "SIGHUP", 2, "window-CLOSE"},
    {SIGTERM, "SIGTERM", 2, "window-CLOSE"},
};

// Where the signal is sent: after the first prompt, after the first answer,
// at the overwrite question, or some time after the last answer to a new
// report or to the question over an old one, or about when an uninterrupted
// run ends, so that the interrupt meets the normal end; or just after the
// overwrite is declined, so that it meets the quiet stop.
enum class Moment { FirstPrompt, BetweenAnswers, Question, Deck, DeckOverOld, NearTheEnd, Declined };
constexpr int kMoments = 7;
const char* const kMomentNames[kMoments] = {
    "first prompt", "between answers", "overwrite question", "deck", "deck over an old report", "near the end",
    "declined overwrite"};

bool overOldReport(Moment moment) {
  return moment == Moment::Question || moment == Moment::DeckOverOld || moment == Moment::Declined;
}
bool inDeck(Moment moment) {
  return moment == Moment::Deck || moment == Moment::DeckOverOld || moment == Moment::NearTheEnd;
}

struct RunPlan {
  int index = 0;
  Moment moment = Moment::Deck;
  const ConsoleEvent* event = nullptr;
  std::chrono::microseconds wait{0};
  bool waitForSecondPrompt = false;
  bool signalBeforeReply = false;  // declined: the "N" follows the signal at once
  bool traced = false;
  // Sent soon after the first, while its end may be under way; or none.
  const ConsoleEvent* second = nullptr;
  std::chrono::microseconds secondWait{0};
};

std::string describe(const RunPlan& plan) {
  return "run " + std::to_string(plan.index) + ": " + plan.event->name + " at " +
         kMomentNames[static_cast<int>(plan.moment)] + " after " + std::to_string(plan.wait.count()) + " us" +
         (plan.moment == Moment::BetweenAnswers && plan.waitForSecondPrompt ? " (second prompt seen)" : "") +
         (plan.moment == Moment::Declined && plan.signalBeforeReply ? " (before the reply)" : "") +
         (plan.second != nullptr ? ", then " + std::string(plan.second->name) + " after " +
                                       std::to_string(plan.secondWait.count()) + " us"
                                 : "") +
         (plan.traced ? ", traced" : "");
}

// Plans the runs of one soak: mostly in the deck, the rest spread over the
// dialogue and the end. `runLength` is how long an uninterrupted run took.
std::vector<RunPlan> planRuns(std::uint64_t seed, std::chrono::microseconds runLength) {
  std::mt19937_64 random(seed);
  std::vector<RunPlan> plans;
  for (int i = 0; i < kRuns; ++i) {
    RunPlan plan;
    plan.index = i;
    const int roll = static_cast<int>(random() % 20);
    plan.moment = roll < 2    ? Moment::FirstPrompt
                  : roll < 4  ? Moment::BetweenAnswers
                  : roll < 6  ? Moment::Question
                  : roll < 13 ? Moment::Deck
                  : roll < 18 ? Moment::DeckOverOld
                  : roll < 19 ? Moment::Declined
                              : Moment::NearTheEnd;
    plan.event = &kEvents[random() % 4];
    const auto longest = inDeck(plan.moment) ? runLength / kDeckWaitShare : kLongestDialogueWait;
    plan.wait = std::chrono::microseconds(random() % (longest.count() + 1));
    // From 70 % to 130 % of the uninterrupted run.
    if (plan.moment == Moment::NearTheEnd)
      plan.wait = runLength * 7 / 10 + runLength * static_cast<long>(random() % 601) / 1000;
    // The quiet stop takes microseconds: the signal must come close to the reply.
    if (plan.moment == Moment::Declined) plan.wait = std::chrono::microseconds(random() % 51);
    plan.signalBeforeReply = random() % 2 == 0;
    plan.waitForSecondPrompt = random() % 2 == 0;
    plan.traced = random() % kTracedOneIn == 0;
    if (random() % 6 == 0) {
      plan.second = &kEvents[random() % 4];
      plan.secondWait = std::chrono::microseconds(random() % 301);
    }
    plans.push_back(plan);
  }
  return plans;
}

std::uint64_t soakSeed() {
  const char* text = std::getenv("SIGNFOUND_SOAK_SEED");
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : kDefaultSeed;
}

// The long deck, the same on every run and every build: problems of 50
// signs, most without a target base, a quarter with one, one in twenty
// missed, comment cards between the problems. Every value is drawn in a
// statement of its own, as the order in which arguments are worked out is
// left to the compiler.
std::string soakDeck() {
  std::mt19937 random(71);
  auto pick = [&random](std::initializer_list<double> values) { return values.begin()[random() % values.size()]; };
  auto steps = [&random](double low, int count, double step) {
    return low + static_cast<double>(random() % static_cast<unsigned>(count)) * step;
  };
  std::string deck;
  char card[96];
  for (int problem = 1; problem <= kProblems; ++problem) {
    std::snprintf(card, sizeof card, "*K71%04dSOAK PROBLEM %d\n", problem % 10000, problem);
    deck += card;
    const double angle = pick({20.0, 25.0, 28.0, 30.0, 32.5, 35.0, 38.0});
    const double cohesion = pick({0.0, 0.0, 0.0, 100.0, 250.0, 500.0});
    const double weight = pick({100.0, 110.0, 115.0, 120.0, 125.0, 130.0});
    const double safety = pick({1.5, 2.0, 2.0, 2.5, 3.0});
    std::snprintf(card, sizeof card, "%-7.1f%9.1f%8.1f%6.2f\n", angle, cohesion, weight, safety);
    deck += card;
    for (int sign = 0; sign < kSignsPerProblem; ++sign) {
      const unsigned kind = random() % 20;
      const double area = steps(20.0, 2800, 0.1);
      double height = 20.0, depth = 5.0, intensity = 30.0, k = 0.0, target = 0.0;
      if (kind != 0) {  // kind 0: K = 0, so the depth never satisfies the checks
        height = steps(10.0, 3000, 0.01);
        depth = steps(3.0, 600, 0.01);
        intensity = steps(20.0, 3000, 0.01);
        k = pick({2.0, 2.5, 3.0, 3.5, 4.0});
        if (kind < 6) target = steps(3.0, 2700, 0.01);
      }
      std::snprintf(card, sizeof card, "%5.1f%7.2f%7.2f%8.2f%6.1f%7.2f\n", area, height, depth, intensity, k, target);
      deck += card;
    }
    deck += "99999\nC END OF PROBLEM " + std::to_string(problem) + "\n";
  }
  return deck;
}

// Blanks out the run's date and time wherever the headers print them, so
// that reports of runs made at different moments compare.
void maskStamps(std::string& text) {
  auto digit = [&text](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  auto upper = [&text](size_t i) { return text[i] >= 'A' && text[i] <= 'Z'; };
  for (size_t i = 0; i + 8 <= text.size(); ++i) {
    const bool date = i + 9 <= text.size() && text[i + 2] == '-' && text[i + 6] == '-' && digit(i) &&
                      digit(i + 1) && upper(i + 3) && upper(i + 4) && upper(i + 5) && digit(i + 7) && digit(i + 8);
    const bool time = text[i + 2] == ':' && text[i + 5] == ':' && digit(i) && digit(i + 1) && digit(i + 3) &&
                      digit(i + 4) && digit(i + 6) && digit(i + 7);
    if (date) text.replace(i, 9, 9, '#');
    if (time) text.replace(i, 8, 8, '#');
  }
}

// Why `report` is not the reference's first whole records followed by the
// closing line feed; empty when it is. Both are compared with their stamps
// masked.
std::string notClosedRecordPrefix(std::string report, const std::string& maskedReference) {
  if (report.size() < 2 || report.substr(report.size() - 2) != "\r\n")
    return "report of " + std::to_string(report.size()) + " bytes does not end with CR LF";
  report.pop_back();
  if (report.size() > maskedReference.size()) return "report longer than the uninterrupted one";
  maskStamps(report);
  for (size_t i = 0; i < report.size(); ++i) {
    if (report[i] != maskedReference[i])
      return "report differs from the uninterrupted one at byte " + std::to_string(i);
  }
  return "";
}

// The console records of the dialogue at `moment`, each written in one piece.
std::vector<std::string> dialogueRecords(Moment moment) {
  std::vector<std::string> records = {kInputPrompt, "\n", kOutputPrompt, "\n"};
  if (overOldReport(moment)) records.push_back(kQuestion);
  if (moment == Moment::Declined) records.push_back(kExiting);
  return records;
}

// The number of whole dialogue records that `out` is made of, or -1 when it
// is no such prefix.
int dialogueRecordsShown(const std::string& out, Moment moment) {
  std::string shown;
  const std::vector<std::string> records = dialogueRecords(moment);
  for (size_t count = 0;; ++count) {
    if (shown == out) return static_cast<int>(count);
    if (count == records.size()) return -1;
    shown += records[count];
  }
}

std::string interruptLine(const ConsoleEvent& event) {
  return std::string("runerr: error (200): program aborting due to ") + event.word + " event\n";
}

std::string readFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

// Waits until the tracer has written the program's end into `path`.
SyscallTrace readFinishedTrace(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    SyscallTrace trace = parseSyscallTrace(readFile(path));
    if (trace.ended || std::chrono::steady_clock::now() > deadline) return trace;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

struct Tally {
  int runs = 0;
  int bySignal[4] = {};
  int byMoment[kMoments] = {};
  // Per moment: interrupted with no record written, interrupted with
  // records written, finished (or stopped) before the signal.
  enum Outcome { NoRecord, WithRecords, FinishedFirst };
  int outcomes[kMoments][3] = {};
  int traced = 0;
  int secondSignals = 0;
};

std::string summary(std::uint64_t seed, const Tally& tally) {
  std::ostringstream text;
  text << "seed " << seed << ": " << tally.runs << " runs (" << tally.traced << " traced, " << tally.secondSignals
       << " with a second signal);";
  for (int i = 0; i < 4; ++i) text << " " << kEvents[i].name << " " << tally.bySignal[i];
  text << "; dialogue: first prompt " << tally.byMoment[0] << ", between answers " << tally.byMoment[1]
       << ", overwrite question " << tally.byMoment[2];
  for (int moment = 3; moment < static_cast<int>(Moment::Declined); ++moment) {
    const int* outcome = tally.outcomes[moment];
    text << "; " << kMomentNames[moment] << " " << tally.byMoment[moment] << ": before the first record "
         << outcome[Tally::NoRecord] << ", mid-deck " << outcome[Tally::WithRecords] << ", finished first "
         << outcome[Tally::FinishedFirst];
  }
  const int* declined = tally.outcomes[static_cast<int>(Moment::Declined)];
  text << "; declined overwrite " << tally.byMoment[static_cast<int>(Moment::Declined)] << ": interrupted "
       << declined[Tally::NoRecord] << ", stopped first " << declined[Tally::FinishedFirst];
  return text.str();
}

class InterruptSoak {
 public:
  InterruptSoak() {
    folder_.write("deck.dat", soakDeck());
    ProgramOptions options;
    options.workDir = folder_.path();
    const auto start = std::chrono::steady_clock::now();
    reference = runProgram("deck.dat\nreference.rpt\n", options);
    runLength = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    maskedReference = folder_.read("reference.rpt");
    maskStamps(maskedReference);
  }

  // Makes one run as planned, checks it and counts it in `tally`.
  void run(const RunPlan& plan, Tally& tally);

  ProgramResult reference;
  std::string maskedReference;
  std::chrono::microseconds runLength{0};

 private:
  TempFolder folder_;
};

const std::string kOldReport = [] {
  std::string text;
  for (int line = 0; line < 3000; ++line) text += "OLD REPORT LINE " + std::to_string(line) + "\n";
  return text;
}();

void InterruptSoak::run(const RunPlan& plan, Tally& tally) {
  SCOPED_TRACE(describe(plan));
  const std::string reportName = "run-" + std::to_string(plan.index) + ".rpt";
  const std::string tracePath = folder_.file("run-" + std::to_string(plan.index) + ".trace");
  const bool oldReport = overOldReport(plan.moment);
  if (oldReport) folder_.write(reportName, kOldReport);

  ProgramOptions options;
  options.workDir = folder_.path();
  // -D keeps the program the session's own child, so that the signals reach
  // it; the tracer holds standard error open until its record is written.
  if (plan.traced)
    options.launcher = {"strace", "-D", "-q", "-f", "--seccomp-bpf", "-s", "512",
                        "-e", "trace=openat,pipe,pipe2,write,pwrite64,ftruncate,close", "-o", tracePath};
  ProgramSession session(options);
  ASSERT_TRUE(session.waitForOutput(kInputPrompt));
  const std::string names = "deck.dat\n" + reportName + "\n";
  switch (plan.moment) {
    case Moment::FirstPrompt:
      break;
    case Moment::BetweenAnswers:
      session.send("deck.dat\n");
      if (plan.waitForSecondPrompt) {
        ASSERT_TRUE(session.waitForOutput(kOutputPrompt));
      }
      break;
    case Moment::Question:
      session.send(names);
      ASSERT_TRUE(session.waitForOutput(kQuestion));
      break;
    case Moment::Deck:
    case Moment::NearTheEnd:
      session.send(names);
      break;
    case Moment::Declined:
      session.send(names);
      ASSERT_TRUE(session.waitForOutput(kQuestion));
      if (!plan.signalBeforeReply) session.send("N\n");
      break;
    case Moment::DeckOverOld:
      session.send(names);
      ASSERT_TRUE(session.waitForOutput(kQuestion));
      session.send("Y\n");
      break;
  }
  std::this_thread::sleep_for(plan.wait);
  session.sendSignal(plan.event->signal);
  if (plan.second != nullptr) {
    std::this_thread::sleep_for(plan.secondWait);
    session.sendSignal(plan.second->signal);
  }
  if (plan.moment == Moment::Declined && plan.signalBeforeReply) session.send("N\n");
  const ProgramResult result = session.finish(std::chrono::minutes(3));

  ++tally.runs;
  ++tally.bySignal[plan.event - kEvents];
  ++tally.byMoment[static_cast<int>(plan.moment)];
  if (plan.traced) ++tally.traced;
  if (plan.second != nullptr) ++tally.secondSignals;

  ASSERT_FALSE(result.timedOut);
  ASSERT_TRUE(result.exited) << "ended by signal " << result.signal << "; standard error: " << result.err;
  const bool reportExists = folder_.exists(reportName);
  const std::string report = reportExists ? folder_.read(reportName) : "";
  const bool finished = result.status == 0 && result.err.empty();
  if (finished) {
    ++tally.outcomes[static_cast<int>(plan.moment)][Tally::FinishedFirst];
    EXPECT_TRUE(inDeck(plan.moment) || plan.moment == Moment::Declined)
        << "a run that waits for an answer cannot finish";
    EXPECT_EQ(dialogueRecordsShown(result.out, plan.moment), static_cast<int>(dialogueRecords(plan.moment).size()))
        << "console: " << result.out;
    if (plan.moment == Moment::Declined) {
      EXPECT_EQ(report, kOldReport) << "the old report changed though the overwrite was declined";
    } else {
      EXPECT_EQ(report.size(), maskedReference.size());
      EXPECT_EQ(notClosedRecordPrefix(report, maskedReference), "");
    }
  } else {
    // Two signals close together: the one taken first ends the run alone.
    const ConsoleEvent& taken =
        plan.second != nullptr && result.err == interruptLine(*plan.second) ? *plan.second : *plan.event;
    EXPECT_EQ(result.status, taken.status);
    EXPECT_EQ(result.err, interruptLine(taken));
    const int shown = dialogueRecordsShown(result.out, plan.moment);
    EXPECT_GE(shown, plan.moment == Moment::Question || plan.moment == Moment::Declined ? 5
                     : plan.moment == Moment::BetweenAnswers && plan.waitForSecondPrompt ? 3
                                                                                        : 1)
        << "console: " << result.out;
    const bool holdsRecords = reportExists && report != (oldReport ? kOldReport : "");
    if (!inDeck(plan.moment)) {
      if (oldReport) {
        EXPECT_EQ(report, kOldReport) << "the old report changed at the question";
        ++tally.outcomes[static_cast<int>(plan.moment)][Tally::NoRecord];
      } else {
        EXPECT_FALSE(reportExists) << "a report was made before its name was given";
      }
    } else if (holdsRecords) {
      ++tally.outcomes[static_cast<int>(plan.moment)][Tally::WithRecords];
      EXPECT_EQ(notClosedRecordPrefix(report, maskedReference), "");
      EXPECT_EQ(shown, static_cast<int>(dialogueRecords(plan.moment).size())) << "console: " << result.out;
    } else {
      ++tally.outcomes[static_cast<int>(plan.moment)][Tally::NoRecord];
    }
  }
  if (plan.traced) {
    const SyscallTrace trace = readFinishedTrace(tracePath);
    EXPECT_EQ(runEndFaults(trace, folder_.file("deck.dat"), folder_.file(reportName),
                          finished ? "" : result.err),
              "")
        << readFile(tracePath).substr(0, 20000);
  }
  std::remove(folder_.file(reportName).c_str());
  std::remove(tracePath.c_str());
}

bool straceAvailable() { return std::system("strace -V > /dev/null 2>&1") == 0; }

}  // namespace

TEST(InterruptSoakTest, SignalsAtRandomMomentsLeaveWholeRecordsAndOneReport) {
  ASSERT_TRUE(straceAvailable()) << "strace is missing: tools/install-deps installs it";
  const std::uint64_t seed = soakSeed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (SIGNFOUND_SOAK_SEED=" + std::to_string(seed) + " repeats it)");
  InterruptSoak soak;
  ASSERT_TRUE(soak.reference.exited && soak.reference.status == 0) << soak.reference.err;
  ASSERT_EQ(soak.maskedReference.substr(soak.maskedReference.size() - 2), "\r\n");

  Tally tally;
  for (const RunPlan& plan : planRuns(seed, soak.runLength)) {
    soak.run(plan, tally);
    if (HasFailure()) break;
  }
  std::cout << summary(seed, tally) << std::endl;
  ASSERT_FALSE(HasFailure()) << summary(seed, tally);
  // Most runs in the deck must really be cut mid-deck, or the soak proves little.
  const int deckRuns = tally.byMoment[3] + tally.byMoment[4];
  const int midDeck = tally.outcomes[3][Tally::WithRecords] + tally.outcomes[4][Tally::WithRecords];
  EXPECT_GT(2 * midDeck, deckRuns) << summary(seed, tally);
}
