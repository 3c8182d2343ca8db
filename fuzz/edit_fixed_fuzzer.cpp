// Value bits, widths and decimals through the fixed-point and text edits of
// the report, checked against the exact decimal reference.
//
// Input: 4 bytes of the value's bits (little-endian), 2 bytes of width, 1
// byte of decimals (also the width of the text field); the rest is the text
// item.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "report/fixed_edit_reference.h"
#include "report/fixed_field_writer.h"

namespace {

constexpr size_t kMaxItem = 300;

[[noreturn]] void fail(const char* what, float value, int width, int decimals, const std::string& got,
                       const std::string& want) {
  std::fprintf(stderr, "WRONG RESULT: %s for %a (bits %08x) in %d.%d:\n  got  \"%s\"\n  want \"%s\"\n", what,
               static_cast<double>(value), std::bit_cast<std::uint32_t>(value), width, decimals, got.c_str(),
               want.c_str());
  std::abort();
}

// The field a value must give: the exact reference for finite values, the
// words for the others, asterisks when those do not fit.
std::string expectedField(float value, int width, int decimals) {
  if (std::isfinite(value)) return edit_reference::referenceEdit(edit_reference::exactDecimal(value), width, decimals);
  const std::string word = std::isnan(value) ? " NaN" : std::signbit(value) ? " -Infinity" : " Infinity";
  if (static_cast<int>(word.size()) > width) return std::string(static_cast<size_t>(width), '*');
  return word + std::string(static_cast<size_t>(width) - word.size(), ' ');
}

std::string expectedText(std::string_view item, int width) {
  const size_t w = static_cast<size_t>(width);
  if (w > item.size()) return std::string(w - item.size(), ' ') + std::string(item);
  return std::string(item.substr(0, w));
}

template <class Edit>
bool rejects(Edit edit) {
  try {
    edit();
  } catch (const std::invalid_argument&) {
    return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 7) return 0;
  const std::uint32_t bits = std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16 |
                             std::uint32_t{data[3]} << 24;
  const float value = std::bit_cast<float>(bits);
  const int width = static_cast<int>((data[4] | data[5] << 8) % 400) - 2;
  const int decimals = static_cast<int>(data[6]) - 2;
  const std::string_view item(reinterpret_cast<const char*>(data) + 7, std::min(size - 7, kMaxItem));

  if (width < 1 || decimals < 0 || decimals >= width) {
    if (!rejects([&] { FixedFieldWriter::editFixed(value, width, decimals); }))
      fail("a field outside the contract accepted", value, width, decimals, "", "std::invalid_argument");
  } else {
    const std::string want = expectedField(value, width, decimals);
    const std::string got = FixedFieldWriter::editFixed(value, width, decimals);
    if (got != want) fail("editFixed", value, width, decimals, got, want);

    // Into used columns, with guards on both sides that must stay untouched.
    std::string used = "<" + std::string(static_cast<size_t>(width), '?') + ">";
    FixedFieldWriter::editFixedInto(used.data() + 1, value, width, decimals);
    if (used != "<" + want + ">") fail("editFixedInto", value, width, decimals, used, "<" + want + ">");
  }

  const int textWidth = decimals;
  if (textWidth < 0) {
    if (!rejects([&] { FixedFieldWriter::editText(item, textWidth); }))
      fail("a negative text width accepted", value, textWidth, 0, "", "std::invalid_argument");
    return 0;
  }
  const std::string wantText = expectedText(item, textWidth);
  const std::string gotText = FixedFieldWriter::editText(item, textWidth);
  if (gotText != wantText) fail("editText", value, textWidth, 0, gotText, wantText);

  // A record over columns an earlier, longer record filled.
  if (width >= 1 && decimals < width) {
    FixedFieldWriter writer;
    writer.startRecord();
    writer.placeLiteral(std::string(static_cast<size_t>(width + textWidth) + 4, '#'));
    writer.startRecord();
    writer.placeLiteral(">");
    writer.placeSkip(2);
    writer.placeFixed(value, width, decimals);
    writer.placeText(item, textWidth);
    const std::string want = ">  " + expectedField(value, width, decimals) + wantText;
    if (writer.finishRecord() != want)
      fail("a built record", value, width, decimals, std::string(writer.finishRecord()), want);
  }
  return 0;
}
