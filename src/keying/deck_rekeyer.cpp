#include "keying/deck_rekeyer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/text_forms.h"
#include "deck/card_reads.h"
#include "deck/deck_driver.h"
#include "keying/written_fields.h"
#include "keying/value_keying.h"

namespace {

// Bytes of a line the re-keying keeps to read its cards, as the checker
// keeps them: far more than the 80 columns any card read looks at. The rest
// of a longer line is copied through as it comes, so a line of any length
// is re-keyed in flat memory.
constexpr size_t kKeptLineBytes = 4096;

// Lines of the deck with their line ends, so that what is kept is kept to
// the byte; the record is the line as signfound's reader gives it, or its
// first kKeptLineBytes.
class DeckLines {
 public:
  explicit DeckLines(ByteSource& source) : source_(source), buffer_(kBlock) {}

  // Sets the line (with its end) and the record; false at the end. A line
  // longer than kKeptLineBytes gives its first bytes as both, and `cut`:
  // copyRest() then hands on the rest.
  bool next(std::string_view& line, std::string_view& record, bool& cut) {
    for (;;) {
      const size_t held = end_ - begin_;
      const size_t looked = std::min(held, kKeptLineBytes);
      const char* found = static_cast<const char*>(std::memchr(buffer_.data() + begin_, '\n', looked));
      cut = found == nullptr && held >= kKeptLineBytes;
      if (found != nullptr || cut || (atEnd_ && held > 0)) {
        const size_t stop = found != nullptr ? static_cast<size_t>(found - buffer_.data()) + 1
                            : cut            ? begin_ + kKeptLineBytes
                                             : end_;
        line = std::string_view(buffer_.data() + begin_, stop - begin_);
        size_t length = line.size() - (found != nullptr ? 1 : 0);
        if (!cut && length > 0 && line[length - 1] == '\r') --length;
        record = line.substr(0, length);
        begin_ = stop;
        return true;
      }
      if (atEnd_) return false;
      fill();
    }
  }

  // Writes the rest of a cut line, its end included, to `out`.
  void copyRest(OutputStream& out) {
    for (;;) {
      const char* found = static_cast<const char*>(std::memchr(buffer_.data() + begin_, '\n', end_ - begin_));
      const size_t stop = found != nullptr ? static_cast<size_t>(found - buffer_.data()) + 1 : end_;
      out.write(std::string_view(buffer_.data() + begin_, stop - begin_));
      begin_ = stop;
      if (found != nullptr || atEnd_) return;
      fill();
    }
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  static_assert(kBlock > kKeptLineBytes);

  void fill() {
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    const size_t got = source_.read(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) atEnd_ = true;
    end_ += got;
  }

  ByteSource& source_;
  std::vector<char> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool atEnd_ = false;
};

class Rekeyer {
 public:
  Rekeyer(OutputStream& out, KeyingReport& report) : out_(out), report_(report) {}

  RekeyCounts run(ByteSource& in);

 private:
  template <size_t N>
  void rekeyCard(long lineNumber, std::string_view line, std::string_view record,
                 const std::array<RealFieldSpan, N>& spans, const std::array<WrittenField, N>& fields);
  void stop(long lineNumber, long column, std::string text) {
    ++counts_.errors;
    report_.message(PlacedMessage{Severity::Error, lineNumber, column, std::move(text)});
  }

  OutputStream& out_;
  KeyingReport& report_;
  RekeyCounts counts_;
  std::string card_;
};

template <size_t N>
void Rekeyer::rekeyCard(long lineNumber, std::string_view line, std::string_view record,
                        const std::array<RealFieldSpan, N>& spans, const std::array<WrittenField, N>& fields) {
  card_.clear();
  for (size_t i = 0; i < N; ++i) {
    const float value = *spans[i].value;
    const std::optional<std::string> text = keyValue(value, fields[i].width, fields[i].decimals);
    if (!text) {
      // The text as keyed reads as the value and fits, though no text with
      // a point does: it stays, blanks around it taken off.
      const std::optional<std::string> digits = keyWithoutPoint(value, fields[i].width, fields[i].decimals);
      std::string_view kept = spans[i].text;
      kept.remove_prefix(std::min(kept.size(), kept.find_first_not_of(' ')));
      kept = kept.substr(0, kept.find_last_not_of(' ') + 1);
      if (!readsBackAs(kept, fields[i].width, fields[i].decimals, value)) kept = digits ? *digits : spans[i].text;
      std::string message = describeField(fields[i]) + ": no text with a decimal point fits " +
                            std::to_string(fields[i].width) + " columns for " + shortestDecimal(value) +
                            "; the field keeps its text \"";
      appendShown(message, kept);
      report_.message(PlacedMessage{Severity::Note, lineNumber, static_cast<long>(spans[i].start + 1),
                                    message + "\""});
      ++counts_.notes;
      card_.append(fields[i].width - kept.size(), ' ');
      card_ += kept;
      continue;
    }
    card_.append(fields[i].width - text->size(), ' ');
    card_ += *text;
  }
  // What follows the last field is not read: notes stay as they were.
  const RealFieldSpan& last = spans[N - 1];
  const size_t end = last.start + (last.endedByComma ? last.text.size() + 1 : last.width);
  if (end < record.size()) card_ += record.substr(end);
  card_ += line.substr(record.size());
  out_.write(card_);
  ++counts_.cardsRekeyed;
}

RekeyCounts Rekeyer::run(ByteSource& in) {
  DeckLines lines(in);
  DriverState state = DriverState::FirstCard;
  std::string_view line;
  std::string_view record;
  bool cut = false;
  long lineNumber = 0;
  long problemLine = 0;
  std::array<RealFieldSpan, 4> soilSpans;
  std::array<RealFieldSpan, 6> signSpans;
  const auto badField = [&](const auto& spans, const auto& fields, int index, const char* card) {
    std::string message = "signfound stops here with error 64 (input conversion error): " +
                          describeField(fields[static_cast<size_t>(index)]) + " of this " + card + " holds \"";
    appendShown(message, spans[static_cast<size_t>(index)].text);
    message += "\", which is not a number; only a deck that signfound reads to its end is re-keyed "
               "(signfound-check tells what to mend)";
    stop(lineNumber, static_cast<long>(spans[static_cast<size_t>(index)].start + 1), message);
  };
  // A cut line's rest follows what was written of its start.
  const auto endLine = [&] {
    if (cut) lines.copyRest(out_);
  };
  while (lines.next(line, record, cut)) {
    ++lineNumber;
    switch (state) {
      case DriverState::FirstCard:
      case DriverState::Scanning:
        if (opensProblem(readCardWords(record), state)) {
          state = DriverState::SoilExpected;
          problemLine = lineNumber;
        } else {
          state = DriverState::Scanning;
        }
        out_.write(line);
        endLine();
        break;
      case DriverState::SoilExpected: {
        const RealCardRead<SoilParameters> read = readSoilCard(record, &soilSpans);
        if (!read.ok()) {
          badField(soilSpans, kSoilFields, read.badField, "soil card");
          return counts_;
        }
        rekeyCard(lineNumber, line, record, soilSpans, kSoilFields);
        endLine();
        state = DriverState::SignExpected;
        break;
      }
      case DriverState::SignExpected: {
        const RealCardRead<SignInput> read = readSignCard(record, &signSpans);
        if (!read.ok()) {
          badField(signSpans, kSignFields, read.badField, "sign card");
          return counts_;
        }
        if (isSentinel(read.card.area)) {
          // The sentinel is a mark, not a value: kept as keyed.
          out_.write(line);
          endLine();
          state = DriverState::Scanning;
          break;
        }
        rekeyCard(lineNumber, line, record, signSpans, kSignFields);
        endLine();
        break;
      }
    }
  }
  if (state == DriverState::SoilExpected || state == DriverState::SignExpected)
    stop(lineNumber + 1, 1,
         "signfound stops here with error 24 (end-of-file during read): the deck ends inside problem of line " +
             std::to_string(problemLine) + ", where a " + (state == DriverState::SoilExpected ? "soil" : "sign") +
             " card is due; add its cards and its \"99999\" sentinel card");
  return counts_;
}

}  // namespace

RekeyCounts rekeyDeck(ByteSource& in, OutputStream& out, KeyingReport& report) {
  Rekeyer rekeyer(out, report);
  return rekeyer.run(in);
}
