#include "sheet/card_image.h"

#include <algorithm>
#include <vector>

#include "sheet/html_text.h"
#include "base/text_forms.h"

namespace {

// The labels, marks and values of a card image are set smaller than its
// cells: a label of n characters spans n times this many columns.
constexpr double kSmallRatio = 0.75;
// Columns of the grid after the 80th shown as text under the image.
constexpr size_t kOverhangShown = 60;

// The unit as the sheet writes it after a value: degrees as a sign.
std::string_view unitShown(std::string_view unit) { return unit == "deg" ? "\xC2\xB0" : unit; }

// Characters of UTF-8 text, for placing small labels.
size_t characters(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Small texts placed along the card's columns, each on the first line where
// it clears the texts before it.
struct Placed {
  double left = 0;  // in columns from the card's left edge
  std::string html;
  std::string className;
  int level = 0;
};

int placeInLevels(std::vector<Placed>& items, const std::vector<double>& widths) {
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return items[a].left < items[b].left; });
  std::vector<double> ends;
  for (size_t i : order) {
    size_t level = 0;
    while (level < ends.size() && ends[level] > items[i].left) ++level;
    if (level == ends.size()) ends.push_back(0);
    ends[level] = items[i].left + widths[i] + 1.0;
    items[i].level = static_cast<int>(level);
  }
  return static_cast<int>(ends.size());
}

void appendLevels(std::string& out, std::string_view kind, std::vector<Placed>& items, std::vector<double>& widths) {
  if (items.empty()) return;
  const int levels = placeInLevels(items, widths);
  out += "<div class=\"lv " + std::string(kind) + "\" style=\"height:" + shortestDecimal(1.1f * levels) + "em\">";
  for (const Placed& item : items) {
    out += "<span";
    if (!item.className.empty()) out += " class=\"" + item.className + "\"";
    out += " style=\"left:" + shortestDecimal(static_cast<float>(item.left)) +
           "ch;top:" + shortestDecimal(1.1f * item.level) + "em\"><i>" + item.html + "</i></span>";
  }
  out += "</div>";
}

void addPlaced(std::vector<Placed>& items, std::vector<double>& widths, double left, std::string html,
               size_t shownCharacters, std::string className = {}) {
  items.push_back(Placed{left, std::move(html), std::move(className), 0});
  widths.push_back(static_cast<double>(shownCharacters) * kSmallRatio);
}

// The columns' tens and units over the card.
void appendRuler(std::string& out) {
  out += "<div class=\"ruler\">";
  for (long column = 1; column <= kCardColumns; ++column)
    out += column % 10 == 0 ? static_cast<char>('0' + column / 10) : ' ';
  out += "</div><div class=\"ruler\">";
  for (long column = 1; column <= kCardColumns; ++column) out += static_cast<char>('0' + column % 10);
  out += "</div>";
}

// The field names over their boxes, and where the columns no field reads begin.
void appendFieldLabels(std::string& out, const CardView& view, long readLast) {
  std::vector<Placed> labels;
  std::vector<double> widths;
  for (size_t i = 0; i < view.fieldCount; ++i) {
    const FieldView& field = view.fields[i];
    std::string name;
    appendHtmlEscaped(name, field.name);
    addPlaced(labels, widths, static_cast<double>(field.firstColumn - 1), name, characters(field.name));
  }
  if (readLast < kCardColumns) addPlaced(labels, widths, static_cast<double>(readLast), "not read", 8, "ur");
  appendLevels(out, "lab", labels, widths);
}

// A field's box, marked bad, cut or with implied decimals, and the digits
// of a cut field that run on past its edge.
void appendFieldBox(std::string& out, const CardView& view, size_t i) {
  const FieldView& field = view.fields[i];
  const long first = field.firstColumn;
  const long last = boxLast(field);
  if (first > last) return;
  std::string className = field.real ? "box" : "box text";
  if (static_cast<int>(i) == view.badField)
    className += " bad";
  else if (field.cut)
    className += " cut";
  else if (field.impliedDecimals)
    className += " id";
  out += "<span class=\"" + className + "\" style=\"left:" + std::to_string(first - 1) +
         "ch;width:" + std::to_string(last - first + 1) + "ch\"></span>";
  if (!field.cut) return;
  const std::string_view record = view.record;
  size_t end = static_cast<size_t>(field.lastColumn);
  while (end < record.size() && end < static_cast<size_t>(kCardColumns) && isNumberByte(record[end])) ++end;
  if (end > static_cast<size_t>(field.lastColumn))
    out += "<span class=\"spill\" style=\"left:" + std::to_string(field.lastColumn) +
           "ch;width:" + std::to_string(end - static_cast<size_t>(field.lastColumn)) + "ch\"></span>";
}

// The boxes and the bytes in their columns, those no field reads set apart.
void appendCells(std::string& out, const CardView& view, long readLast) {
  out += "<div class=\"cells\">";
  for (size_t i = 0; i < view.fieldCount; ++i) appendFieldBox(out, view, i);
  if (readLast < kCardColumns)
    out += "<span class=\"unread\" style=\"left:" + std::to_string(readLast) +
           "ch;width:" + std::to_string(kCardColumns - readLast) + "ch\"></span>";
  const std::string_view record = view.record;
  const std::string_view shown = record.substr(0, std::min(record.size(), static_cast<size_t>(kCardColumns)));
  const size_t readBytes = std::min(shown.size(), static_cast<size_t>(readLast));
  out += "<span class=\"t\">";
  appendCardCells(out, shown.substr(0, readBytes));
  out += "</span>";
  if (readBytes < shown.size()) {
    out += "<span class=\"t ur\">";
    appendCardCells(out, shown.substr(readBytes));
    out += "</span>";
  }
  out += "</div>";
}

// A numbered mark at the column each finding points at.
void appendFindingMarks(std::string& out, std::span<const Finding> findings) {
  std::vector<Placed> marks;
  std::vector<double> widths;
  for (size_t i = 0; i < findings.size(); ++i) {
    const long column = std::clamp(findings[i].column, 1L, kCardColumns + 1);
    const std::string number = std::to_string(i + 1);
    // A mark at column 81 stands just past the card's right edge.
    addPlaced(marks, widths, static_cast<double>(column - 1), "\xE2\x96\xB2" + number, 1 + number.size());
  }
  appendLevels(out, "mk", marks, widths);
}

// The value each number field is read as, under its box.
void appendValuesRead(std::string& out, const CardView& view) {
  std::vector<Placed> values;
  std::vector<double> widths;
  for (size_t i = 0; i < view.fieldCount; ++i) {
    const FieldView& field = view.fields[i];
    if (!field.real) continue;
    std::string html;
    size_t length = 0;
    std::string className;
    if (field.value) {
      appendValue(html, *field.value, field.unit);
      length = characters(html);
      if (field.impliedDecimals) {
        html += " ID";
        length += 3;
      }
      if (field.cut) {
        html += " CUT";
        length += 4;
      }
    } else {
      html = "not a number";
      length = html.size();
      className = "nan";
    }
    addPlaced(values, widths, static_cast<double>(field.firstColumn - 1), std::move(html), length, className);
  }
  appendLevels(out, "val", values, widths);
}

// The bytes past column 80, which no card reads, as text under the image.
void appendOverhang(std::string& out, std::string_view record) {
  if (record.size() <= static_cast<size_t>(kCardColumns)) return;
  const size_t rest = record.size() - static_cast<size_t>(kCardColumns);
  out += "<p class=\"more\">columns 81 to " + std::to_string(record.size()) + ", which signfound does not read: <code>";
  appendDeckHtml(out, record.substr(static_cast<size_t>(kCardColumns), std::min(rest, kOverhangShown)));
  out += "</code>";
  if (rest > kOverhangShown) out += " and " + std::to_string(rest - kOverhangShown) + " more bytes";
  out += "</p>";
}

}  // namespace

// The card as an 80-column image: a ruler, the field names over their boxes,
// the bytes in their columns, marks at the columns findings point at, and the
// values read under the boxes.
void appendCardImage(std::string& out, const CardView& view, std::span<const Finding> findings) {
  const bool numbers = view.role == CardRole::Soil || view.role == CardRole::Sign || view.role == CardRole::Sentinel;
  long readLast = kCardColumns;
  if (numbers) {
    readLast = 0;
    for (size_t i = 0; i < view.fieldCount; ++i) readLast = std::max(readLast, boxLast(view.fields[i]));
  }
  out += "<div class=\"cardimg\">";
  appendRuler(out);
  appendFieldLabels(out, view, readLast);
  appendCells(out, view, readLast);
  appendFindingMarks(out, findings);
  appendValuesRead(out, view);
  out += "</div>";
  appendOverhang(out, view.record);
}

void appendValue(std::string& out, float value, std::string_view unit) {
  out += shortestDecimal(value);
  if (unit.empty()) return;
  if (unit != "deg") out += ' ';
  out += unitShown(unit);
}

// The columns a field's box covers: to its comma when a comma ended it.
long boxLast(const FieldView& field) {
  const long last = field.endedByComma ? field.firstColumn + static_cast<long>(field.text.size()) : field.lastColumn;
  return std::min(last, kCardColumns);
}

// The card's field that holds `column`, or null.
const FieldView* fieldAt(const CardView& view, long column) {
  for (size_t i = 0; i < view.fieldCount; ++i)
    if (column >= view.fields[i].firstColumn && column <= boxLast(view.fields[i])) return &view.fields[i];
  return nullptr;
}
