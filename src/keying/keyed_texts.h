// The texts keyed for one field, by value: a table or a deck repeats its
// values, a column's few thousand most of all, and a text once proved to
// read back needs no second proof. A fixed number of places, each value in
// the one its bits choose, a later value taking it over: the memory stays
// the same however long the table (64 KiB a field, taken at its first text).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/decimal_numbers.h"

class KeyedTexts {
 public:
  // The text kept for `value` (bit for bit), or an empty view.
  std::string_view find(float value) const {
    if (!places_) return {};
    const std::uint32_t bits = bitsOf(value);
    const Place& place = places_[placeOf(bits)];
    if (place.size == 0 || place.bits != bits) return {};
    return {place.text.data(), place.size};
  }
  // Keeps `text` for `value`; a text longer than a place holds, or an empty
  // one, is not kept.
  void keep(float value, std::string_view text) {
    if (text.empty() || text.size() > kLongest) return;
    if (!places_) places_ = std::make_unique<Place[]>(kPlaces);
    const std::uint32_t bits = bitsOf(value);
    Place& place = places_[placeOf(bits)];
    place.bits = bits;
    place.size = static_cast<std::uint8_t>(text.size());
    std::memcpy(place.text.data(), text.data(), text.size());
  }

 private:
  static constexpr unsigned kPlaceBits = 12;
  static constexpr size_t kPlaces = size_t{1} << kPlaceBits;
  static constexpr size_t kLongest = 11;  // card fields are at most nine columns
  struct Place {
    std::uint32_t bits;
    std::uint8_t size;  // 0: empty
    std::array<char, kLongest> text;
  };
  // Values one step apart spread over all the places.
  static size_t placeOf(std::uint32_t bits) { return (bits * 0x9E3779B1u) >> (32 - kPlaceBits); }

  std::unique_ptr<Place[]> places_;
};
