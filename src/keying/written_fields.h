// The real fields of the soil and sign cards as the writers name them: the
// layout's width and implied decimals, with the words of the messages.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "deck/card_layouts.h"

struct WrittenField {
  std::string_view name;  // "friction angle"
  size_t width;
  int decimals;
  size_t firstColumn;  // from 1
  Quantity quantity;
  std::string_view unit;  // the deck's: "psf"
};

template <class Card, size_t N>
constexpr std::array<WrittenField, N> writtenFields(const std::array<RealField<Card>, N>& layout) {
  std::array<WrittenField, N> fields{};
  for (size_t i = 0; i < N; ++i)
    fields[i] = WrittenField{layout[i].name,          layout[i].width,    layout[i].decimals,
                             firstColumnOf(layout, i), layout[i].quantity, layout[i].unit};
  return fields;
}

inline constexpr std::array<WrittenField, 4> kSoilFields = writtenFields(kSoilCardLayout);
inline constexpr std::array<WrittenField, 6> kSignFields = writtenFields(kSignCardLayout);

// "the area field (columns 1-5, 5 columns)"
inline std::string describeField(const WrittenField& field) {
  return "the " + std::string(field.name) + " field (columns " + std::to_string(field.firstColumn) + "-" +
         std::to_string(field.firstColumn + field.width - 1) + ", " + std::to_string(field.width) + " columns)";
}
