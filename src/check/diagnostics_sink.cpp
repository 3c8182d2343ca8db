#include "check/diagnostics_sink.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "base/decimal_numbers.h"
#include "check/card_fields.h"
#include "check/diagnostic_line.h"
#include "check/text_forms.h"

namespace {

void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  appendShown(out, text);
  out += '"';
}

}  // namespace

void DiagnosticsSink::deckStarted(const DeckInfo& deck) {
  deck_.clear();
  problemLine_ = 0;
  appendShown(deck_, shownDeckName(deck.name));
}

void DiagnosticsSink::appendFinding(const Finding& finding) { appendDiagnosticLine(buffer_, deck_, finding); }

// A field's name and columns, padded, fit the piece kept for them: the name
// pads to 20 columns, each column number has at most 20 digits.
template <size_t N>
constexpr bool namesFitTheListing(const std::array<CardFieldEntry, N>& table) {
  for (const CardFieldEntry& entry : table)
    if (entry.name.size() > 16) return false;
  return true;
}
static_assert(namesFitTheListing(kControlFieldTable) && namesFitTheListing(kSoilFieldTable) &&
              namesFitTheListing(kSignFieldTable));

// A listing shows eight lines for every card of a deck that may hold
// millions: each field's line is written at a cursor into room made for it,
// then appended whole.
void DiagnosticsSink::appendFieldLine(const FieldView& field, size_t slot) {
  static constexpr std::string_view kFlags[] = {"  (implied decimals)", "  (ended by a comma)",
                                                "  (number cut at the edge)"};
  // Each escaped byte takes at most four; numbers at most kShortestDecimalRoom;
  // the three flags 66 bytes.
  const size_t room = 64 + 4 + field.name.size() + 20 + 2 * 24 + 7 + 4 * field.text.size() + 2 + 12 + 1 +
                      kShortestDecimalRoom + 1 + field.unit.size() + 80;
  if (line_.size() < room) line_.resize(room);
  char* const begin = line_.data();
  char* at = begin;
  // An empty view may hold no pointer at all, which memcpy must not be given.
  const auto put = [&at](std::string_view text) {
    if (text.empty()) return;
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  };
  const auto padTo = [&at](char* from, size_t width) {
    if (static_cast<size_t>(at - from) < width) {
      const size_t blanks = width - static_cast<size_t>(at - from);
      std::memset(at, ' ', blanks);
      at += blanks;
    }
  };
  // The name and columns of the field in this place are most often those of
  // the card before, and so is K's or the target's value: each is kept.
  FieldCache& cache = fieldCaches_[std::min(slot, fieldCaches_.size() - 1)];
  const long lastColumn = shownLastColumn(field);
  if (cache.name.data() != field.name.data() || cache.name.size() != field.name.size() ||
      cache.firstColumn != field.firstColumn || cache.lastColumn != lastColumn) {
    put("    ");
    put(field.name);
    padTo(begin, 20);
    char* const columns = at;
    at = std::to_chars(at, at + 24, field.firstColumn).ptr;
    *at++ = '-';
    at = std::to_chars(at, at + 24, lastColumn).ptr;
    padTo(columns, 7);
    cache.name = field.name;
    cache.firstColumn = field.firstColumn;
    cache.lastColumn = lastColumn;
    cache.prefixLength = static_cast<size_t>(at - begin);
    std::memcpy(cache.prefix, begin, cache.prefixLength);
  } else {
    // Copied whole, the cursor then set past it.
    std::memcpy(at, cache.prefix, sizeof cache.prefix);
    at += cache.prefixLength;
  }
  char* const from = at;
  *at++ = '"';
  escaped_.clear();
  appendShown(escaped_, field.text);
  put(escaped_);
  *at++ = '"';
  if (field.real) {
    padTo(from, 12);
    *at++ = ' ';
    if (field.value) {
      const uint32_t bits = bitsOf(*field.value);
      if (!cache.valueValid || cache.valueBits != bits) {
        cache.valueLength = static_cast<size_t>(writeShortestDecimal(cache.value, *field.value) - cache.value);
        cache.valueBits = bits;
        cache.valueValid = true;
      }
      std::memcpy(at, cache.value, sizeof cache.value);
      at += cache.valueLength;
      if (!field.unit.empty()) {
        *at++ = ' ';
        put(field.unit);
      }
    } else {
      put("not a number");
    }
    if (field.impliedDecimals) put(kFlags[0]);
    if (field.endedByComma) put(kFlags[1]);
    if (field.cut) put(kFlags[2]);
  }
  *at++ = '\n';
  buffer_.append(begin, static_cast<size_t>(at - begin));
}

void DiagnosticsSink::appendCard(const CheckedCard& card) {
  const CardView& view = card.view;
  buffer_ += deck_;
  buffer_ += ':';
  appendInteger(buffer_, view.line);
  buffer_ += ": ";
  buffer_ += cardRoleCaption(card);
  if (card.problem != nullptr && view.role != CardRole::Control) {
    // Written once for the cards of a problem.
    if (problemLine_ != card.problem->line || problemNumber_ != card.problem->number) {
      problemLine_ = card.problem->line;
      problemNumber_.assign(card.problem->number);
      problemCaption_.assign(" (problem ");
      appendShown(problemCaption_, trimmed(card.problem->number));
      problemCaption_ += ')';
    }
    buffer_ += problemCaption_;
  }
  buffer_ += '\n';
  // A skipped card that is no control card is shown whole: a comment split
  // into marker, code and number would only be noise.
  if (view.role == CardRole::Skipped && (view.record.empty() || view.record.front() != '*')) {
    buffer_ += "    text                   ";
    appendQuoted(buffer_, view.record);
    buffer_ += '\n';
    return;
  }
  for (size_t i = 0; i < view.fieldCount; ++i) appendFieldLine(view.fields[i], i);
  if (card.row != nullptr) {
    buffer_ += "    report line         \"";
    appendShown(buffer_, card.row->reportLine);
    buffer_ += "\"\n";
  }
}

void DiagnosticsSink::cardChecked(const CheckedCard& card) {
  if (listCards_) appendCard(card);
  for (const Finding& finding : card.findings) appendFinding(finding);
  if (buffer_.size() >= 32 * 1024 || !listCards_) flush();
}

void DiagnosticsSink::deckFinding(const Finding& finding) {
  appendFinding(finding);
  flush();
}

void DiagnosticsSink::deckFinished(const DeckSummary&) { flush(); }

void DiagnosticsSink::flush() {
  if (buffer_.empty()) return;
  out_.write(buffer_);
  buffer_.clear();
}
