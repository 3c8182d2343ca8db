// The words the checker's messages are made of, shared by its files: a
// field's columns and place, a value with its unit, a card's name, and a
// plain number as a person keys one.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/text_forms.h"
#include "check/card_fields.h"
#include "check/card_view.h"

// "column 7", "columns 1-5".
inline std::string columnsText(long first, long last) {
  return first == last ? "column " + std::to_string(first)
                       : "columns " + std::to_string(first) + "-" + std::to_string(last);
}

// "the area field (columns 1-5)".
inline std::string fieldPlace(const FieldView& field) {
  return "the " + std::string(field.name) + " field (" + columnsText(field.firstColumn, field.lastColumn) + ")";
}

// "30 psf"; a pure number alone.
inline std::string withUnit(float value, std::string_view unit) {
  std::string text = shortestDecimal(value);
  if (!unit.empty()) {
    text += ' ';
    text += unit;
  }
  return text;
}

// A number keyed as digits with an optional sign and one point, or nullopt.
inline std::optional<double> plainNumber(std::string_view word) {
  if (word.empty() || word.size() > 32 || word.find_first_not_of("+-.0123456789") != std::string_view::npos)
    return std::nullopt;
  const std::string text(word);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

inline std::string_view cardName(CardRole role) {
  switch (role) {
    case CardRole::Control:
      return "control card";
    case CardRole::Soil:
      return "soil card";
    case CardRole::Sign:
      return "sign card";
    case CardRole::Sentinel:
      return "sentinel card";
    case CardRole::Skipped:
      break;
  }
  return "card";
}

// The last column a sign card's fields read.
constexpr long signCardEnd() {
  long end = 0;
  for (const CardFieldEntry& field : kSignFieldTable) end += static_cast<long>(field.width);
  return end;
}
inline constexpr long kSignCardEnd = signCardEnd();
