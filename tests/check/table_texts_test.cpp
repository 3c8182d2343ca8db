// How deck text is written into the tables' CSV fields and JSON strings,
// built on the shown form of base/text_forms.
#include <gtest/gtest.h>

#include <string>

#include "base/text_forms.h"
#include "check/table_sinks.h"

namespace {

TEST(TableTexts, CsvFieldsAreQuotedAndFormulasDisarmed) {
  struct Case {
    const char* text;
    const char* csv;
  };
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
      {"-", "\"'-\""},
      {"\tX", "\"'\\tX\""},
      // A control byte shown as text is quoted, so that a reader can tell it
      // from a backslash of the text's own.
      {"BAD\x7F", "\"BAD\\x7F\""},
      {"C:\\TEMP", "C:\\TEMP"},
      // A text of apostrophes before a formula mark gets one more, which a
      // reader takes off: the text comes back as it was.
      {"'=X, Y", "\"''=X, Y\""},
      {"''-1", "\"'''-1\""},
      {"'PLAIN", "'PLAIN"},
      {"BAD\x01,", "\"BAD\\x01,\""},
      {"CAF\xC9", "CAF\xC9"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendCsvText(out, c.text);
    EXPECT_EQ(out, c.csv) << c.text;
  }
}

// The writers copy plain text eight bytes at a time: a byte to escape is
// found wherever it stands, in the first block, the last, or the tail.
TEST(TableTexts, EveryWriterFindsTheByteToEscapeAtAnyPlace) {
  struct Case {
    char byte;
    const char* shown;
    const char* json;
    const char* csv;
    bool csvQuoted;
  };
  const Case cases[] = {
      {'\\', "\\\\", "\\\\", "\\", false},    {'"', "\"", "\\\"", "\"\"", true},
      {',', ",", ",", ",", true},                 {'\x01', "\\x01", "\\u0001", "\\x01", true},
      {'\x7F', "\\x7F", "\\u007f", "\\x7F", true}, {'\xC9', "\\xC9", "\xC3\x89", "\xC9", false},
      {'\t', "\\t", "\\u0009", "\\t", true},
  };
  constexpr size_t kLength = 19;
  for (const Case& c : cases) {
    for (size_t at = 0; at < kLength; ++at) {
      std::string text(kLength, 'A');
      text[at] = c.byte;
      const std::string before(at, 'A'), after(kLength - at - 1, 'A');
      std::string out;
      appendShown(out, text);
      EXPECT_EQ(out, before + c.shown + after) << at;
      out.clear();
      appendJsonString(out, text);
      EXPECT_EQ(out, "\"" + before + c.json + after + "\"") << at;
      if (at == 0) continue;  // a leading tab is a formula, said above
      out.clear();
      appendCsvText(out, text);
      const std::string field = before + c.csv + after;
      EXPECT_EQ(out, c.csvQuoted ? "\"" + field + "\"" : field) << at;
    }
  }
}

TEST(TableTexts, JsonStringsAreValidWhateverTheBytes) {
  std::string out;
  appendJsonString(out, std::string_view("\"\\\n\x01\x7f \xC9", 7));
  EXPECT_EQ(out, "\"\\\"\\\\\\u000a\\u0001\\u007f \xC3\x89\"");
  out.clear();
  appendJsonString(out, "ROUTE 9 \"A\"");
  EXPECT_EQ(out, "\"ROUTE 9 \\\"A\\\"\"");
}

}  // namespace
