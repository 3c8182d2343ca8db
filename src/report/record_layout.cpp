/*
 * Checks a layout's values against its fields as a whole, as buildLayout does before its first
 * record goes out, and throws the one mismatch error buildLayout raises for a missing or
 * wrong-kind value.
 */
#include "report/record_layout.h"

#include <stdexcept>

void checkLayoutValues(const RecordLayout& layout, std::span<const FieldValue> values) {
  std::size_t next = 0;
  for (const LayoutElement& element : layout.elements) {
    FieldValue::Kind wanted;
    if (element.kind == LayoutElementKind::TextField)
      wanted = FieldValue::Kind::Text;
    else if (element.kind == LayoutElementKind::FixedField)
      wanted = FieldValue::Kind::Number;
    else
      continue;
    // Each field takes the next value in order; literals, skips and record breaks take none, so
    // they are passed over.
    if (next >= values.size()) throw std::logic_error("layout has more fields than values");
    if (values[next++].kind != wanted) throw std::logic_error("layout value of the wrong kind for its field");
  }
  if (next != values.size()) throw std::logic_error("layout has fewer fields than values");
}

void throwLayoutMismatch() { throw std::logic_error("layout values do not match its fields in number or kind"); }
