// How values and deck text are written into messages and tables.
#include "check/text_forms.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "check/table_sinks.h"

namespace {

// Each float is paired with the exact text expected: negative zero keeps its sign, 1e20 takes
// exponent form, and NaN and the infinities are written as words.
TEST(TextForms, ShortestDecimalReadsBackToTheSameSingle) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.3f, "0.3"},           {0.0032f, "0.0032"},       {9999.9f, "9999.9"}, {-40.5f, "-40.5"},
      {-0.0f, "-0"},           {1e20f, "1e+20"},          {25.153551f, "25.153551"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},   {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(shortestDecimal(c.value), c.text) << c.text;
}

TEST(TextForms, DeckBytesAreShownSafely) {
  std::string shown;
  appendShown(shown, std::string_view("A\tB\rC\x1a\x1b[2J\\\xC9", 12));
  // Tab and carriage return become letter escapes, other control bytes and the high byte become
  // uppercase \x escapes, and the backslash is doubled.
  EXPECT_EQ(shown, "A\\tB\\rC\\x1A\\x1B[2J\\\\\\xC9");
  std::string printable;
  appendPrintable(printable, "key \\032 \x1b");
  // Unlike appendShown, the existing backslash is left single; only the escape byte is rewritten.
  EXPECT_EQ(printable, "key \\032 \\x1B");
  EXPECT_EQ(quoted("  12 5"), "\"  12 5\"");
  // Leading zeros survive trimming; a text of only spaces trims to empty.
  EXPECT_EQ(trimmed("  0007 "), "0007");
  EXPECT_EQ(trimmed("    "), "");
}

TEST(TextForms, CsvFieldsAreQuotedAndFormulasDisarmed) {
  struct Case {
    const char* text;
    const char* csv;
  };
  // Commas, quotes or newlines force quoting, with inner quotes doubled; a leading =, +, - or @
  // also gets an apostrophe prefix.
  const Case cases[] = {
      {"ROUTE 9", "ROUTE 9"},
      {"STA. 112+00, SAND", "\"STA. 112+00, SAND\""},
      {"THE \"BIG\" SIGN", "\"THE \"\"BIG\"\" SIGN\""},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1", "\"'+1\""},
      {"-1", "\"'-1\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"A\nB", "\"A\nB\""},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out;
    appendCsvText(out, c.text);
    EXPECT_EQ(out, c.csv) << c.text;
  }
}

TEST(TextForms, JsonStringsAreValidWhateverTheBytes) {
  std::string out;
  appendJsonString(out, std::string_view("\"\\\n\x01\x7f \xC9", 7));
  EXPECT_EQ(out, "\"\\\"\\\\\\u000a\\u0001\\u007f \xC3\x89\"");
}

}  // namespace
