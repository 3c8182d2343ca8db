// Fixed-width fields taken from one record, left to right.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

class FixedFieldReader {
 public:
  // Starts at column 1 of `record`, which must outlive the reader.
  explicit FixedFieldReader(std::string_view record) : record_(record) {}

  // Copies the next `width` columns to the start of `store` (blanks past the
  // end of the record) and fills the rest of the store with blanks. A comma
  // is an ordinary character here. Requires width <= store.size().
  void readText(size_t width, std::span<char> store);

  // Returns the value of the next real field of at most `width` columns with
  // `decimals` implied decimals, or nullopt on a conversion error. A comma
  // within the width ends the field and is consumed.
  std::optional<float> readReal(size_t width, int decimals);

  // Column of the next field, counted from 0.
  size_t position() const { return position_; }

 private:
  std::string_view record_;
  size_t position_ = 0;
};
