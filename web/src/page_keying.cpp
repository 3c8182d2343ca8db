#include "page_keying.h"

#include <charconv>
#include <cmath>
#include <span>

#include "base/decimal_numbers.h"
#include "base/text_forms.h"
#include "check/card_fields.h"
#include "check/table_sinks.h"
#include "keying/value_keying.h"

namespace {

std::string refused(std::string_view why) {
  std::string out = "{\"refused\":";
  appendJsonString(out, why);
  out += '}';
  return out;
}

// The typed text as a number, read whole: blanks around it, nothing else.
bool readTyped(std::string_view typed, float& value) {
  const size_t first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  typed = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
  if (!typed.empty() && typed.front() == '+') typed.remove_prefix(1);
  const auto [end, error] = readDecimal(typed.data(), typed.data() + typed.size(), value);
  return error == std::errc() && end == typed.data() + typed.size() && std::isfinite(value);
}

}  // namespace

std::string keyFieldForPage(std::string_view card, std::string_view role, int field, std::string_view typed) {
  const std::span<const CardFieldEntry> fields =
      role == "soil" ? std::span<const CardFieldEntry>(kSoilFieldTable) : std::span<const CardFieldEntry>(kSignFieldTable);
  if (role != "soil" && role != "sign") return refused("only the fields of soil and sign cards are keyed here");
  if (field < 0 || static_cast<size_t>(field) >= fields.size()) return refused("no such field");
  size_t first = 0;
  for (int i = 0; i < field; ++i) first += fields[static_cast<size_t>(i)].width;
  const CardFieldEntry& entry = fields[static_cast<size_t>(field)];
  const size_t last = first + entry.width;
  // A card whose numbers are parted by commas has no fixed columns to key into.
  if (card.substr(0, std::min(card.size(), last)).find(',') != std::string_view::npos)
    return refused("this card's numbers are parted by commas: edit it in the card view");
  float value = 0;
  if (!readTyped(typed, value)) return refused("\"" + std::string(typed) + "\" is not a number");
  const std::optional<std::string> keyed = keyValue(value, entry.width, entry.decimals);
  if (!keyed) {
    return refused(shortestDecimal(value) + " does not fit the " + std::string(entry.name) + " field (" +
                   std::to_string(entry.width) + " columns)");
  }
  std::string next(card);
  if (next.size() < last) next.resize(last, ' ');
  next.replace(first, entry.width, std::string(entry.width - keyed->size(), ' ') + *keyed);
  std::string out = "{\"card\":";
  appendJsonString(out, next);
  out += ",\"keyed\":";
  appendJsonString(out, *keyed);
  out += ",\"value\":";
  appendJsonString(out, shortestDecimal(value));
  out += '}';
  return out;
}
