// Field editing and record assembly for the report: fixed-point and text
// fields edited into fixed widths, placed on a row of blank columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class FixedFieldWriter {
 public:
  // Returns exactly `width` characters: `value` rounded to `decimals` places
  // (ties to even on its exact binary value), right-justified; asterisks when
  // it does not fit; " NaN", " Infinity", " -Infinity" left-justified for the
  // non-finite values, asterisks when the field is too narrow for them.
  // Requires width >= 1 and 0 <= decimals < width; throws
  // std::invalid_argument otherwise.
  static std::string editFixed(float value, int width, int decimals);

  // Returns exactly `width` characters: blanks then `item` when the field is
  // wider than the item, otherwise the item's first `width` bytes.
  // Requires width >= 0; throws std::invalid_argument otherwise.
  static std::string editText(std::string_view item, int width);

  // The same edits into `field`, which holds `width` characters.
  static void editFixedInto(char* field, float value, int width, int decimals);
  static void editTextInto(char* field, std::string_view item, int width);

  // Building a record: start it, place its elements in order, finish it.
  void startRecord();
  void placeLiteral(std::string_view text);
  void placeSkip(int columns);
  void placeText(std::string_view item, int width);
  void placeFixed(float value, int width, int decimals);
  // Returns columns 1 to recordLength of the record; valid until the next
  // startRecord.
  std::string_view finishRecord() const { return {record_.data(), recordLength_}; }

  std::size_t recordLength() const { return recordLength_; }

 private:
  // Makes columns [column_, column_ + width) available and returns the first;
  // advances the current column and the record length past them.
  char* claimColumns(std::size_t width);
  // Makes the record at least `end` columns long; out of line, as it is rare.
  [[gnu::noinline]] void growRecord(std::size_t end);

  // Grows only; every byte past recordLength_ is a blank.
  std::vector<char> record_;
  std::size_t column_ = 0;  // 0-based: column 1 is index 0
  std::size_t recordLength_ = 0;
};
