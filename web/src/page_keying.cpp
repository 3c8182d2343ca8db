#include "page_keying.h"

#include <charconv>
#include <cmath>
#include <span>

#include "base/decimal_numbers.h"
#include "base/text_forms.h"
#include "check/card_fields.h"
#include "check/table_sinks.h"
#include "keying/feet_and_inches.h"
#include "keying/typed_value.h"
#include "keying/written_fields.h"

namespace {

std::string refused(std::string_view why) {
  std::string out = "{\"refused\":";
  appendJsonString(out, why);
  out += '}';
  return out;
}

// The sign card's area (sq ft) as keyed, for a force typed where its
// pressure is due; 0 where it reads as no number.
double areaOf(std::string_view card) {
  const WrittenField& area = kSignFields[0];
  if (card.size() < area.width) return 0.0;
  std::string_view text = trimmed(card.substr(0, area.width));
  float value = 0;
  const auto [end, error] = readDecimal(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0.0;
  return value;
}

// The answer for a card whose columns first..first+width hold `text`, left
// to right and blank after it, as signfound-deck writes a control card:
// trailing blanks cut from the card.
std::string keyedCard(std::string_view card, size_t first, size_t width, std::string_view text) {
  std::string next(card);
  if (next.size() < first + width) next.resize(first + width, ' ');
  next.replace(first, width, std::string(text) + std::string(width - text.size(), ' '));
  while (!next.empty() && next.back() == ' ') next.pop_back();
  std::string out = "{\"card\":";
  appendJsonString(out, next);
  out += ",\"keyed\":";
  appendJsonString(out, text);
  out += ",\"value\":";
  appendJsonString(out, text);
  out += ",\"unit\":\"\",\"conversion\":\"\",\"rounded\":false}";
  return out;
}

// The problem number or title of a control card, as signfound-deck keys a
// table's: printable ASCII, its trailing blanks cut, within its columns.
std::string keyControlText(std::string_view card, int field, std::string_view typed) {
  if (field != 2 && field != 3)
    return refused("only the problem number and the title of a control card are keyed here");
  const CardFieldEntry& entry = kControlFieldTable[static_cast<size_t>(field)];
  size_t first = 0;
  for (int i = 0; i < field; ++i) first += kControlFieldTable[static_cast<size_t>(i)].width;
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  for (const char c : typed) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      return refused("the " + std::string(entry.name) +
                     " holds a character that is not printable ASCII; a card written here holds letters, digits, "
                     "blanks and punctuation only");
  }
  if (typed.size() > entry.width) {
    return refused("the " + std::string(entry.name) + " has " + std::to_string(typed.size()) +
                   " characters; the control card holds " + std::to_string(entry.width));
  }
  if (card.substr(0, 1) != "*") return refused("this card is no control card");
  return keyedCard(card, first, entry.width, typed);
}

}  // namespace

std::string keyFieldForPage(std::string_view card, std::string_view role, int field, std::string_view typed) {
  if (role == "control") return keyControlText(card, field, typed);
  if (role != "soil" && role != "sign")
    return refused("only the fields of control, soil and sign cards are keyed here");
  const std::span<const WrittenField> fields =
      role == "soil" ? std::span<const WrittenField>(kSoilFields) : std::span<const WrittenField>(kSignFields);
  if (field < 0 || static_cast<size_t>(field) >= fields.size()) return refused("no such field");
  const WrittenField& entry = fields[static_cast<size_t>(field)];
  const size_t first = entry.firstColumn - 1;
  const size_t last = first + entry.width;
  // A card whose numbers are parted by commas has no fixed columns to key into.
  if (card.substr(0, std::min(card.size(), last)).find(',') != std::string_view::npos)
    return refused("this card's numbers are parted by commas: edit it in the card view");
  const std::optional<KeyedValue> spoken = keyFeetAndInches(typed, entry);
  const KeyedValue keyed = spoken ? *spoken : keyTypedValue(typed, entry, role == "sign" ? areaOf(card) : 0.0);
  if (!keyed.ok) return refused(keyed.problem);
  std::string next(card);
  if (next.size() < last) next.resize(last, ' ');
  next.replace(first, entry.width, std::string(entry.width - keyed.keyed.size(), ' ') + keyed.keyed);
  std::string out = "{\"card\":";
  appendJsonString(out, next);
  out += ",\"keyed\":";
  appendJsonString(out, keyed.keyed);
  out += ",\"value\":";
  appendJsonString(out, shortestDecimal(keyed.value));
  out += ",\"unit\":";
  appendJsonString(out, entry.unit);
  out += ",\"conversion\":";
  appendJsonString(out, keyed.conversion);
  out += ",\"rounded\":";
  out += keyed.rounded ? "true" : "false";
  out += '}';
  return out;
}
