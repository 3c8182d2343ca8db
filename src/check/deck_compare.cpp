/*
 * Compares two decks by walking each one twice through the deck walk. The first walk of each
 * (keysOf) keeps only a 64-bit key per problem and solves nothing. The second walks solve signs
 * and run in step through two ItemStreams, each holding just the current Item that its
 * ItemRecorder overwrites at every step. Comparer pairs problems by their keys with a bounded
 * look-ahead, pairs the signs of matched problems through deques of at most window+1 items, and
 * hands each DeckChange to the sink. compareDecks then reports an unreadable deck, or Moved or
 * Same.
 */
#include "check/deck_compare.h"

#include <cstring>
#include <deque>
#include <utility>

#include "base/run_error.h"
#include "base/text_forms.h"
#include "check/compare_words.h"
#include "deck/deck_driver.h"

namespace {

// One step of a deck's walk as the comparison sees it.
struct Item {
  // End is the default, so a recorder that has not stepped yet reads as a finished deck.
  enum class Kind { Skipped, Problem, Soil, Sign, Sentinel, End, Failed };
  Kind kind = Kind::End;
  long line = 0;
  std::string number, title;  // Problem: as keyed, trailing blanks cut
  SoilParameters soil;        // Soil
  SignInput sign;             // Sign
  SolveOutcome outcome;       // Sign
  uint64_t hash = 0;          // Skipped: of the card's text
  int error = 0;              // Failed: signfound's error number
  int place = 0;              // Sign: its place in its problem, from 1
};

// The start value of hashed's xor-then-multiply hash; gap() also starts its run hash here, so two
// empty runs hash alike.
constexpr uint64_t kHashStart = 14695981039346656037ull;

// Each byte is xored in and then multiplied; passing an earlier hash as `hash` chains texts, as
// problemKey does.
uint64_t hashed(std::string_view text, uint64_t hash = kHashStart) {
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// Cuts trailing blanks only. An all-blank field gives find_last_not_of npos, and npos + 1 wraps to
// 0, so the result is empty.
std::string trimmed(const char* data, size_t size) {
  std::string_view text(data, size);
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

// Keeps the one call the walk makes at each step.
class ItemRecorder : public DeckConsumer {
 public:
  // `solves` is what solvesSigns reports to the walk; keysOf passes false, since its walk needs no
  // results.
  explicit ItemRecorder(bool solves) : solves_(solves) {}
  bool solvesSigns() const override { return solves_; }
  void cardSkipped(const DeckCard& card, const CardWords&, SkipReason) override {
    start(Item::Kind::Skipped, card.line);
    // The bytes past those the reader keeps are counted, so a change there shows.
    item.hash = hashed(card.text) ^ card.tail.bytes;
  }
  void problemOpened(const DeckCard& card, const CardWords& words) override {
    start(Item::Kind::Problem, card.line);
    // Trailing blanks are cut so that padding alone changes neither the key nor a retitle check.
    item.number = trimmed(words.problemNumber.data(), words.problemNumber.size());
    item.title = trimmed(words.title.data(), words.title.size());
  }
  void soilRead(const DeckCard& card, const SoilParameters& soil, const SoilCoefficients&) override {
    start(Item::Kind::Soil, card.line);
    item.soil = soil;
  }
  void signSolved(const DeckCard& card, const SignInput& sign, const SolveOutcome& outcome) override {
    start(Item::Kind::Sign, card.line);
    item.sign = sign;
    item.outcome = outcome;
  }
  void sentinelRead(const DeckCard& card, const SignInput&) override { start(Item::Kind::Sentinel, card.line); }
  // One past the deck's last line, so a change at the end points after everything in the deck.
  void deckEnded(long lines) override { start(Item::Kind::End, lines + 1); }
  void walkFailed(const DeckFailure& failure) override {
    start(Item::Kind::Failed, failure.card.line);
    item.error = failure.error.number;
  }

  // The only Item; every step overwrites it, so a caller that needs an item after pop() must copy
  // it first, as matchedProblem and fill do.
  Item item;

 private:
  // Only number and title are cleared. The soil, sign, outcome, hash and error of an earlier step
  // stay behind and are meant to be read only for their own kind.
  void start(Item::Kind kind, long line) {
    item.kind = kind;
    item.line = line;
    item.number.clear();
    item.title.clear();
  }
  bool solves_;
};

// A deck's walk, one item ahead.
class ItemStream {
 public:
  // Members are built in declaration order, so reader_ and recorder_ exist before stepper_ is
  // bound to them. The first step here makes peek() valid before any pop().
  ItemStream(std::unique_ptr<DeckReader> reader, bool solves)
      : reader_(std::move(reader)), recorder_(solves), stepper_(*reader_, recorder_) {
    stepper_.step();
  }
  const Item& peek() const { return recorder_.item; }
  void pop() { stepper_.step(); }
  bool at(Item::Kind kind) const { return peek().kind == kind; }
  // A read of the deck that failed: the deck, not its cards, is at fault.
  bool unreadable() const {
    // A Failed item with another error number is a card the walk stopped at, not an unreadable
    // deck.
    return (at(Item::Kind::Failed) && (peek().error == err::kReadError || peek().error == err::kBufferOutOfMemory)) ||
           reader_->readErrorNumber() != 0;
  }
  // Why, when unreadable: the system's error number, or 0 where none applies.
  int readError() const { return reader_->readErrorNumber(); }

 private:
  std::unique_ptr<DeckReader> reader_;
  ItemRecorder recorder_;
  DeckStepper stepper_;
};

// The number's hash, times 31, seeds the title's hash, so a problem with the same trimmed number
// and title gets the same key in both decks.
uint64_t problemKey(const Item& problem) { return hashed(problem.title, hashed(problem.number) * 31); }

// The first walk: every problem's key, without solving a sign.
CompareOutcome keysOf(DeckOpener& opener, bool inNew, const CompareLimits& limits, std::vector<uint64_t>& keys) {
  std::unique_ptr<DeckReader> reader = opener.open();
  if (!reader) return {CompareStatus::Unreadable, inNew, "cannot be opened"};
  ItemStream stream(std::move(reader), false);
  for (; !stream.at(Item::Kind::End) && !stream.at(Item::Kind::Failed); stream.pop()) {
    if (!stream.at(Item::Kind::Problem)) continue;
    // Checked before the push, so exactly limits.problems keys are allowed. With a limit of 2, the
    // third problem returns TooLarge.
    if (keys.size() >= limits.problems)
      return {CompareStatus::TooLarge, inNew,
              "holds more than " + std::to_string(limits.problems) + " problems, more than a comparison matches"};
    keys.push_back(problemKey(stream.peek()));
  }
  // A walk stopped by a card error still returns Same, with the keys gathered up to that point.
  if (stream.unreadable()) return {CompareStatus::Unreadable, inNew, "cannot be read to its end", stream.readError()};
  return {};
}

// Place and line are not compared, so a card shifted down by an added comment still matches.
bool sameSign(const SignInput& a, const SignInput& b) {
  return sameBits(a.area, b.area) && sameBits(a.height, b.height) && sameBits(a.depth, b.depth) &&
         sameBits(a.intensity, b.intensity) && sameBits(a.k, b.k) && sameBits(a.targetBase, b.targetBase);
}

bool sameSoil(const SoilParameters& a, const SoilParameters& b) {
  return sameBits(a.frictionAngle, b.frictionAngle) && sameBits(a.cohesion, b.cohesion) &&
         sameBits(a.unitWeight, b.unitWeight) && sameBits(a.safetyFactor, b.safetyFactor);
}

// Depth, flange and base are set only when solved; two unsolved signs therefore compare equal on
// them, with their zeros.
ResultView resultOf(const Item& sign) {
  ResultView view;
  view.present = true;
  view.solved = sign.outcome.status == SolveStatus::Solved;
  if (view.solved) {
    view.depth = sign.outcome.result.depth;
    view.flange = sign.outcome.result.flange;
    view.base = sign.outcome.result.base;
  }
  return view;
}

bool sameResult(const ResultView& a, const ResultView& b) {
  return a.present == b.present && a.solved == b.solved && sameBits(a.depth, b.depth) && sameBits(a.flange, b.flange) &&
         sameBits(a.base, b.base);
}

// Walks both decks in step, matching problems by the first walks' keys.
class Comparer {
 public:
  Comparer(ItemStream& older, ItemStream& newer, const std::vector<uint64_t>& oldKeys,
           const std::vector<uint64_t>& newKeys, CompareSink& sink, size_t window)
      : old_(older), new_(newer), oldKeys_(oldKeys), newKeys_(newKeys), sink_(sink), window_(window) {}

  void run();
  bool moved() const { return moved_; }

 private:
  enum class Step { Match, Removed, Added };
  Step nextStep() const;
  void emit(DeckChange change);
  void gap();
  void matchedProblem();
  void lonelyProblem(bool added);
  void matchedSigns(const std::string& problem);
  void fill(std::deque<Item>& buffer, ItemStream& stream, int& place);
  void signAlone(const Item& sign, bool added, const std::string& problem, long newLine);
  void signPair(const Item& before, const Item& after, const std::string& problem);
  void end();

  ItemStream& old_;
  ItemStream& new_;
  const std::vector<uint64_t>& oldKeys_;
  const std::vector<uint64_t>& newKeys_;
  // Indices into oldKeys_ and newKeys_, advanced in step with the problems the streams pass.
  size_t oldAt_ = 0, newAt_ = 0;  // problems met so far on each side
  CompareSink& sink_;
  size_t window_;
  bool moved_ = false;
};

void Comparer::emit(DeckChange change) {
  // Sticky: once any change has moved a result, moved() stays true.
  moved_ = moved_ || change.moved;
  sink_.change(change);
}

// Each round first takes the skipped cards before a problem. The loop ends when neither side
// stands at a Problem, at End, Failed or another item; end() then compares how the two runs
// stopped.
void Comparer::run() {
  for (;;) {
    gap();
    const bool oldProblem = old_.at(Item::Kind::Problem), newProblem = new_.at(Item::Kind::Problem);
    if (!oldProblem && !newProblem) break;
    // When only one side stands at a problem, the other has no more, so the problem is removed or
    // added.
    const Step step = !newProblem ? Step::Removed : !oldProblem ? Step::Added : nextStep();
    if (step == Step::Match)
      matchedProblem();
    else
      lonelyProblem(step == Step::Added);
  }
  end();
}

// The same key on both sides is a match; otherwise the nearer of the two
// keys found ahead on the other side within the window says which side
// gained a problem; neither found, the two are one problem changed.
Comparer::Step Comparer::nextStep() const {
  if (oldAt_ >= oldKeys_.size() || newAt_ >= newKeys_.size()) return Step::Match;  // a deck changed under us
  if (oldKeys_[oldAt_] == newKeys_[newAt_]) return Step::Match;
  const auto ahead = [this](const std::vector<uint64_t>& keys, size_t from, uint64_t key) {
    for (size_t k = 1; k <= window_ && from + k < keys.size(); ++k)
      if (keys[from + k] == key) return k;
    return size_t{0};
  };
  // Example: OLD keys A B C, NEW keys B C. At 0 and 0, A differs from B; B is found one ahead in
  // OLD (removed = 1) and A is not found in NEW (added = 0), so A is Removed. A tie goes to
  // Removed.
  const size_t removed = ahead(oldKeys_, oldAt_, newKeys_[newAt_]);
  const size_t added = ahead(newKeys_, newAt_, oldKeys_[oldAt_]);
  if (removed != 0 && (added == 0 || removed <= added)) return Step::Removed;
  if (added != 0) return Step::Added;
  return Step::Match;
}

// The cards signfound skips before the next problem or the end, on each side.
void Comparer::gap() {
  // count, the first and last lines, and a chained hash of the skipped cards' hashes, for one
  // side's run.
  struct Run {
    long count = 0, first = 0, last = 0;
    uint64_t hash = kHashStart;
  };
  const auto take = [](ItemStream& stream) {
    Run run;
    for (; stream.at(Item::Kind::Skipped); stream.pop()) {
      if (run.count++ == 0) run.first = stream.peek().line;
      run.last = stream.peek().line;
      run.hash = (run.hash ^ stream.peek().hash) * 1099511628211ull;
    }
    return run;
  };
  const Run before = take(old_), after = take(new_);
  // Equal count and chained hash mean the same cards, even at other lines; with both runs empty
  // the hashes are both kHashStart.
  if (before.count == after.count && before.hash == after.hash) return;
  DeckChange change;
  change.kind = before.count == 0  ? ChangeKind::CardsAdded
                : after.count == 0 ? ChangeKind::CardsRemoved
                                   : ChangeKind::CardsChanged;
  change.oldLine = before.first;
  // With no skipped cards in NEW, the change points at NEW's next item, a problem or the end line.
  change.newLine = after.count > 0 ? after.first : new_.peek().line;
  change.what = skippedCardsWords(before.count, before.first, before.last, after.count, after.first, after.last,
                                  new_.at(Item::Kind::Problem));
  emit(std::move(change));
}

void Comparer::matchedProblem() {
  // Copied, since the pops below overwrite the recorders' items.
  const Item before = old_.peek(), after = new_.peek();
  ++oldAt_;
  ++newAt_;
  old_.pop();
  new_.pop();
  if (before.number != after.number || before.title != after.title) {
    DeckChange change;
    change.kind = ChangeKind::ProblemRetitled;
    change.oldLine = before.line;
    change.newLine = after.line;
    change.problem = after.number;
    change.what = retitledWords(before.number, before.title, after.number, after.title);
    emit(std::move(change));
  }
  // A soil card signfound cannot read ends the run: end() says so.
  if (old_.at(Item::Kind::Soil) && new_.at(Item::Kind::Soil) && !sameSoil(old_.peek().soil, new_.peek().soil)) {
    DeckChange change;
    change.kind = ChangeKind::SoilChanged;
    change.oldLine = old_.peek().line;
    change.newLine = new_.peek().line;
    change.problem = after.number;
    change.what = soilChangeWords(old_.peek().soil, new_.peek().soil);
    emit(std::move(change));
  }
  // Each soil item is popped whether or not it changed, so matchedSigns starts at the signs.
  if (old_.at(Item::Kind::Soil)) old_.pop();
  if (new_.at(Item::Kind::Soil)) new_.pop();
  matchedSigns(after.number);
  if (old_.at(Item::Kind::Sentinel)) old_.pop();
  if (new_.at(Item::Kind::Sentinel)) new_.pop();
}

// A problem on one side only: said once, with its signs counted; every
// sign of it has a result the other deck lacks.
void Comparer::lonelyProblem(bool added) {
  ItemStream& stream = added ? new_ : old_;
  // Only that side's key index moves; the other side's problem is matched next round.
  ++(added ? newAt_ : oldAt_);
  const Item problem = stream.peek();
  stream.pop();
  long signs = 0;
  if (stream.at(Item::Kind::Soil)) stream.pop();
  for (; stream.at(Item::Kind::Sign); stream.pop()) ++signs;
  if (stream.at(Item::Kind::Sentinel)) stream.pop();
  DeckChange change;
  change.kind = added ? ChangeKind::ProblemAdded : ChangeKind::ProblemRemoved;
  change.oldLine = added ? 0 : problem.line;
  // For a removed problem NEW has not moved, so its current item is where the problem would have
  // stood.
  change.newLine = added ? problem.line : new_.peek().line;
  change.problem = problem.number;
  change.what = lonelyProblemWords(added, problem.number, problem.title, signs);
  // A problem with no signs changes no result.
  change.moved = signs > 0;
  emit(std::move(change));
}

void Comparer::fill(std::deque<Item>& buffer, ItemStream& stream, int& place) {
  // The front plus window_ look-ahead; places count per side from 1 in reading order, so they
  // survive a popped front.
  for (; buffer.size() < window_ + 1 && stream.at(Item::Kind::Sign); stream.pop()) {
    buffer.push_back(stream.peek());
    buffer.back().place = ++place;
  }
}

// The signs of two matched problems: by place, where a card found again
// within the window on the other side marks cards added or removed before it.
void Comparer::matchedSigns(const std::string& problem) {
  std::deque<Item> before, after;
  int oldPlace = 0, newPlace = 0;
  // Starts at 1, since the fronts were already compared; 0 means not found.
  const auto findAhead = [](const std::deque<Item>& buffer, const SignInput& sign) {
    for (size_t k = 1; k < buffer.size(); ++k)
      if (sameSign(buffer[k].sign, sign)) return k;
    return size_t{0};
  };
  for (;;) {
    fill(before, old_, oldPlace);
    fill(after, new_, newPlace);
    if (before.empty() && after.empty()) return;
    const long nextNewLine = after.empty() ? new_.peek().line : after.front().line;
    // One side has run out of signs, so the other side's front is added or removed alone.
    if (after.empty() || before.empty()) {
      signAlone(after.empty() ? before.front() : after.front(), before.empty(), problem, nextNewLine);
      (after.empty() ? before : after).pop_front();
      continue;
    }
    if (!sameSign(before.front().sign, after.front().sign)) {
      const size_t removed = findAhead(before, after.front().sign);
      const size_t added = findAhead(after, before.front().sign);
      // The same rule as nextStep: the nearer find wins, and a tie is taken as a removal.
      if (removed != 0 && (added == 0 || removed <= added)) {
        signAlone(before.front(), false, problem, nextNewLine);
        before.pop_front();
        continue;
      }
      if (added != 0) {
        signAlone(after.front(), true, problem, nextNewLine);
        after.pop_front();
        continue;
      }
    }
    // Reached both when the cards match and when neither is found ahead; in the second case the
    // two cards are taken as one sign changed.
    signPair(before.front(), after.front(), problem);
    before.pop_front();
    after.pop_front();
  }
}

void Comparer::signAlone(const Item& sign, bool added, const std::string& problem, long newLine) {
  DeckChange change;
  change.kind = added ? ChangeKind::SignAdded : ChangeKind::SignRemoved;
  change.oldLine = added ? 0 : sign.line;
  change.newLine = added ? sign.line : newLine;
  change.problem = problem;
  change.sign = sign.place;
  change.what = signCardWords(sign.sign);
  (added ? change.newResult : change.oldResult) = resultOf(sign);
  change.moved = true;
  emit(std::move(change));
}

void Comparer::signPair(const Item& before, const Item& after, const std::string& problem) {
  const ResultView oldResult = resultOf(before), newResult = resultOf(after);
  const bool changed = !sameSign(before.sign, after.sign);
  const bool moved = !sameResult(oldResult, newResult);
  if (!changed && !moved) return;
  DeckChange change;
  // A changed card takes the kind even when its result moved too; change.moved still tells whether
  // the results differ.
  change.kind = changed ? ChangeKind::SignChanged : ChangeKind::ResultMoved;
  change.oldLine = before.line;
  change.newLine = after.line;
  change.problem = problem;
  change.sign = after.place;
  change.what = changed ? signChangeWords(before.sign, after.sign) : std::string("the same card");
  change.oldResult = oldResult;
  change.newResult = newResult;
  change.moved = moved;
  emit(std::move(change));
}

// Where signfound's run ends: normally, or with which error.
void Comparer::end() {
  // Error 0 stands for a run that did not fail; equal errors emit nothing, even at different
  // lines.
  const Item& before = old_.peek();
  const Item& after = new_.peek();
  const int oldError = before.kind == Item::Kind::Failed ? before.error : 0;
  const int newError = after.kind == Item::Kind::Failed ? after.error : 0;
  if (oldError == newError) return;
  DeckChange change;
  change.kind = ChangeKind::EndChanged;
  change.oldLine = before.line;
  change.newLine = after.line;
  change.what = endWords(oldError, before.line, newError);
  change.moved = true;
  emit(std::move(change));
}

}  // namespace

CompareOutcome compareDecks(DeckOpener& older, DeckOpener& newer, CompareSink& sink, const CompareLimits& limits) {
  std::vector<uint64_t> oldKeys, newKeys;
  // OLD's keys come first, so a problem with OLD is reported even if NEW is also at fault.
  if (CompareOutcome wrong = keysOf(older, false, limits, oldKeys); wrong.status != CompareStatus::Same) return wrong;
  if (CompareOutcome wrong = keysOf(newer, true, limits, newKeys); wrong.status != CompareStatus::Same) return wrong;
  // Each deck is opened again from its first byte, as DeckOpener promises.
  std::unique_ptr<DeckReader> oldReader = older.open(), newReader = newer.open();
  if (!oldReader || !newReader)
    return {CompareStatus::Unreadable, static_cast<bool>(oldReader), "cannot be opened again"};
  ItemStream oldStream(std::move(oldReader), true), newStream(std::move(newReader), true);
  Comparer comparer(oldStream, newStream, oldKeys, newKeys, sink, limits.window);
  comparer.run();
  // Checked after the walk; an unreadable deck skips sink.finished, though the changes found
  // before it were already emitted.
  if (oldStream.unreadable() || newStream.unreadable()) {
    // When both failed, OLD is named.
    const ItemStream& failed = oldStream.unreadable() ? oldStream : newStream;
    return {CompareStatus::Unreadable, !oldStream.unreadable(), "cannot be read to its end", failed.readError()};
  }
  sink.finished(comparer.moved());
  return {comparer.moved() ? CompareStatus::Moved : CompareStatus::Same, false, {}};
}

// EndChanged breaks to the final return, which also covers any value outside the enum.
std::string_view changeKindName(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::ProblemAdded:
      return "problem-added";
    case ChangeKind::ProblemRemoved:
      return "problem-removed";
    case ChangeKind::ProblemRetitled:
      return "problem-retitled";
    case ChangeKind::SoilChanged:
      return "soil-changed";
    case ChangeKind::CardsAdded:
      return "cards-added";
    case ChangeKind::CardsRemoved:
      return "cards-removed";
    case ChangeKind::CardsChanged:
      return "cards-changed";
    case ChangeKind::SignAdded:
      return "sign-added";
    case ChangeKind::SignRemoved:
      return "sign-removed";
    case ChangeKind::SignChanged:
      return "sign-changed";
    case ChangeKind::ResultMoved:
      return "result-moved";
    case ChangeKind::EndChanged:
      break;
  }
  return "end-changed";
}

namespace {

// Copies each change into the vector it is given, in the order emitted.
class Collector : public CompareSink {
 public:
  explicit Collector(std::vector<DeckChange>& changes) : changes_(changes) {}
  void change(const DeckChange& change) override { changes_.push_back(change); }

 private:
  std::vector<DeckChange>& changes_;
};

}  // namespace

// The outcome and the changes travel together; the changes emitted before an Unreadable outcome
// are kept.
DeckComparison collectComparison(DeckOpener& older, DeckOpener& newer, const CompareLimits& limits) {
  DeckComparison comparison;
  Collector collector(comparison.changes);
  comparison.outcome = compareDecks(older, newer, collector, limits);
  return comparison;
}
