// Record layouts as data: ordered lists of elements, and the one interpreter
// that turns a layout and its field values into finished records.
#pragma once

#include <span>
#include <string_view>

#include "report/fixed_field_writer.h"

enum class LayoutElementKind { Literal, Skip, TextField, FixedField, RecordBreak };

struct LayoutElement {
  LayoutElementKind kind = LayoutElementKind::Skip;
  std::string_view text;  // Literal
  int width = 0;          // Skip (columns), TextField, FixedField
  int decimals = 0;       // FixedField
};

constexpr LayoutElement literal(std::string_view text) { return {LayoutElementKind::Literal, text, 0, 0}; }
constexpr LayoutElement skip(int columns) { return {LayoutElementKind::Skip, {}, columns, 0}; }
constexpr LayoutElement textField(int width) { return {LayoutElementKind::TextField, {}, width, 0}; }
constexpr LayoutElement fixedField(int width, int decimals) {
  return {LayoutElementKind::FixedField, {}, width, decimals};
}
constexpr LayoutElement recordBreak() { return {LayoutElementKind::RecordBreak, {}, 0, 0}; }

struct RecordLayout {
  std::span<const LayoutElement> elements;
};

// The value of one field: bytes for a TextField, a number for a FixedField.
// Text values refer to the caller's bytes; nothing is copied.
struct FieldValue {
  enum class Kind { Text, Number };
  Kind kind = Kind::Number;
  std::string_view text;
  float number = 0;

  static constexpr FieldValue ofText(std::string_view bytes) { return {Kind::Text, bytes, 0}; }
  static constexpr FieldValue ofNumber(float value) { return {Kind::Number, {}, value}; }
};

// Builds the records of `layout` with `values` taken in the order of its
// fields, and hands each finished record to `onRecord(std::string_view)` (the
// view is valid during the call). The layout gives one record more than it
// has RecordBreaks. Throws std::logic_error when the values do not match the
// fields in number or kind; raises what onRecord raises.
template <class OnRecord>
void buildLayout(FixedFieldWriter& writer, const RecordLayout& layout, std::span<const FieldValue> values,
                 OnRecord&& onRecord);

// Throws std::logic_error unless `values` match the fields of `layout` one
// for one, in number and kind.
void checkLayoutValues(const RecordLayout& layout, std::span<const FieldValue> values);

// Throws the std::logic_error of a value missing or of the wrong kind for its
// field, or of values left over.
[[noreturn]] void throwLayoutMismatch();

template <class OnRecord>
void buildLayout(FixedFieldWriter& writer, const RecordLayout& layout, std::span<const FieldValue> values,
                 OnRecord&& onRecord) {
  // Each value is checked as its field is met; the whole layout only before
  // its first record is handed on, so a bad call never writes part of it.
  const FieldValue* next = values.data();
  const FieldValue* const end = next + values.size();
  bool allChecked = false;
  writer.startRecord();
  for (const LayoutElement& element : layout.elements) {
    switch (element.kind) {
      case LayoutElementKind::Literal:
        writer.placeLiteral(element.text);
        break;
      case LayoutElementKind::Skip:
        writer.placeSkip(element.width);
        break;
      case LayoutElementKind::TextField:
        if (next == end || next->kind != FieldValue::Kind::Text) throwLayoutMismatch();
        writer.placeText((next++)->text, element.width);
        break;
      case LayoutElementKind::FixedField:
        if (next == end || next->kind != FieldValue::Kind::Number) throwLayoutMismatch();
        writer.placeFixed((next++)->number, element.width, element.decimals);
        break;
      case LayoutElementKind::RecordBreak:
        if (!allChecked) checkLayoutValues(layout, values);
        allChecked = true;
        onRecord(writer.finishRecord());
        writer.startRecord();
        break;
    }
  }
  if (next != end) throwLayoutMismatch();
  onRecord(writer.finishRecord());
}
