// The table readers: CSV as RFC 4180 and spreadsheets write it, JSON Lines
// as the checker writes it, the columns found by name, and the numbers.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "string_source.h"
#include "table/csv_reader.h"
#include "table/json_lines_reader.h"
#include "table/table_number.h"

namespace {

// Feeds the text to the CSV reader through a source that hands it out in pieces of the given size,
// and collects each record's fields. When asked, it also collects each record's fault, so
// faults[i] belongs to records[i].
std::vector<std::vector<std::string>> csvRecords(const std::string& text, size_t piece, std::vector<std::string>* faults = nullptr) {
  StringSource source(text, piece);
  CsvRecordReader reader(source);
  CsvRecord record;
  std::vector<std::vector<std::string>> records;
  while (reader.next(record)) {
    records.push_back(record.fields);
    if (faults != nullptr) faults->push_back(record.fault);
  }
  return records;
}

using Records = std::vector<std::vector<std::string>>;

TEST(CsvRecords, QuotesLineEndsAndByteOrderMarkAtEveryBlockEdge) {
  struct Case {
    std::string text;
    Records records;
  };
  // Blank lines, LF or CR LF, give no record. A lone CR in an unquoted field is kept as data. A
  // byte-order mark cut short ("\xEF\xBB") is not dropped: it is read as the text of a field.
  const Case cases[] = {
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"\xEF\xBB\xBF" "a,b\r\n", {{"a", "b"}}},
      {"\"x, y\",\"say \"\"hi\"\"\"\r\n", {{"x, y", "say \"hi\""}}},
      {"\"two\r\nlines\",z\n", {{"two\r\nlines", "z"}}},
      {"\"\",,\n", {{"", "", ""}}},
      {"a\n\n\r\nb\n", {{"a"}, {"b"}}},
      {"lone\rcr,x\n", {{"lone\rcr", "x"}}},
      {"\xEF\xBB", {{"\xEF\xBB"}}},
  };
  // Sizes 1, 2 and 3 split every quote pair, CR LF and byte-order mark across pieces. 1 << 20 is
  // longer than any text here, so the whole text comes in one piece.
  for (const Case& c : cases)
    for (size_t piece : {1, 2, 3, 7, 1 << 20}) EXPECT_EQ(csvRecords(c.text, piece), c.records) << c.text << " piece " << piece;
}

TEST(CsvRecords, FieldsNotKeptReadAsEmptyWithAndWithoutQuotes) {
  for (size_t piece : {1, 4, 1 << 20}) {
    // The second field is skipped in each record, quoted or not. The comma inside the skipped
    // "b,2" still does not split the record, so the third field stays "c".
    StringSource source("a,b,c\r\n\"q,\",\"b,2\",c\nx,y\r,z\r\n", piece);
    CsvRecordReader reader(source);
    reader.keepOnly({true, false, true});
    CsvRecord record;
    Records records;
    while (reader.next(record)) records.push_back(record.fields);
    EXPECT_EQ(records, (Records{{"a", "", "c"}, {"q,", "", "c"}, {"x", "", "z"}})) << piece;
  }
}

TEST(CsvRecords, BrokenQuotingIsAFaultOfItsRecord) {
  std::vector<std::string> faults;
  // Yields three records: a character after a closing quote, a clean line with an empty fault, and
  // a quote never closed. The unclosed quote's field runs to the end of the input, newline
  // included.
  const Records records = csvRecords("a,\"b\"c\nok\n\"open,\nnever closed", 1 << 20, &faults);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_NE(faults[0].find("closing double quote"), std::string::npos);
  EXPECT_EQ(faults[1], "");
  EXPECT_NE(faults[2].find("not closed"), std::string::npos);
  EXPECT_EQ(records[2][0], "open,\nnever closed");
}

TEST(CsvRecords, AHugeFieldIsRefusedWithoutKeepingIt) {
  std::vector<std::string> faults;
  // The quoted field is 10 bytes past kMaxRowBytes. Its record still comes back, with a fault and
  // the field cut to at most the limit. The ",after" belongs to that same record, so the next
  // record is "next".
  const std::string huge = "\"" + std::string(kMaxRowBytes + 10, 'x') + "\",after\nnext\n";
  const Records records = csvRecords(huge, 1 << 16, &faults);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(faults[0].find("longer than"), std::string::npos);
  EXPECT_LE(records[0][0].size(), kMaxRowBytes);
  EXPECT_EQ(records[1], std::vector<std::string>{"next"});
}

// The header with every column the table readers require, in their order and without a line
// ending, so each case adds its own.
const std::string kHeader = "problem,title,friction_angle,cohesion,unit_weight,safety_factor,area,height,start_depth,intensity,k,target_base";

TEST(CsvTable, ColumnsAreFoundByNameAndOthersIgnored) {
  // Names are matched after trimming spaces and ignoring case, in any order; the unknown "extra"
  // is ignored. Columns count from 1 and the header is row 1, so Area is column 1 and the data is
  // row 2.
  StringSource source(" Area ,extra,PROBLEM,title,friction_angle,cohesion,unit_weight,safety_factor,height,start_depth,"
                      "intensity,k,target_base\r\n100,\"x\",0007,\"A, B\",30,0,120,2,20,5,30,3,0\r\n");
  CsvTableReader reader(source);
  TableRow row;
  TableIssue issue;
  ASSERT_EQ(reader.next(row, issue), TableStep::Row) << issue.message;
  EXPECT_EQ(row.row, 2);
  EXPECT_EQ(row[TableColumn::Area].text, "100");
  EXPECT_EQ(row[TableColumn::Area].column, 1);
  EXPECT_EQ(row[TableColumn::Problem].text, "0007");
  EXPECT_EQ(row[TableColumn::Title].text, "A, B");
  EXPECT_TRUE(row[TableColumn::Title].quoted);
  EXPECT_FALSE(row[TableColumn::Deck].present);
  EXPECT_EQ(reader.next(row, issue), TableStep::End);
}

TEST(CsvTable, AHeaderThatLacksOrRepeatsAColumnIsUnusable) {
  struct Case {
    std::string text;
    std::string says;
  };
  // In the second case the message names the missing columns, starting with friction_angle and
  // cohesion. In the third, "Area" matches "area" without regard to case, so the header repeats a
  // column. Every case reports row 1, the header.
  const Case cases[] = {
      {"", "the table is empty"},
      {"problem,title,area\n1,x,2\n", "lacks the columns \"friction_angle\", \"cohesion\""},
      {kHeader + ",Area\n", "\"area\" is named twice"},
  };
  for (const Case& c : cases) {
    StringSource source(c.text);
    CsvTableReader reader(source);
    TableRow row;
    TableIssue issue;
    EXPECT_EQ(reader.next(row, issue), TableStep::Unusable) << c.text;
    EXPECT_NE(issue.message.find(c.says), std::string::npos) << issue.message;
    EXPECT_EQ(issue.row, 1);
  }
}

TEST(CsvTable, AShortRowLacksItsLastCells) {
  // The data row has 7 cells, so Area (the 7th) is present and Height (the 8th) is not. An absent
  // cell still carries its column from the header: TargetBase is 12.
  StringSource source(kHeader + "\n1,t,30,0,120,2,100\n");
  CsvTableReader reader(source);
  TableRow row;
  TableIssue issue;
  ASSERT_EQ(reader.next(row, issue), TableStep::Row);
  EXPECT_TRUE(row[TableColumn::Area].present);
  EXPECT_FALSE(row[TableColumn::Height].present);
  EXPECT_EQ(row[TableColumn::TargetBase].column, 12);
}

TEST(JsonLinesTable, ValuesStringsEscapesAndUnknownKeys) {
  // A JSON Lines table has no header, so the first line is row 1. The blank line gives no row but
  // is counted, so the last line is row 3. Area's column 9 is the character where its value starts
  // in {"area":-0.5e-3}.
  StringSource source(
      "\xEF\xBB\xBF{\"problem\":\"0007\",\"title\":\"caf\\u00e9 \\\"Q\\\" \\ud83d\\ude00\",\"area\":1e2,"
      "\"findings\":[{\"kind\":\"x\",\"n\":[1,2,{}]}],\"height\":\"20.5\",\"k\":null,\"ok\":true}\r\n"
      "\n"
      "{\"area\":-0.5e-3}\n",
      3);
  JsonLinesTableReader reader(source);
  TableRow row;
  TableIssue issue;
  ASSERT_EQ(reader.next(row, issue), TableStep::Row) << issue.message;
  EXPECT_EQ(row.row, 1);
  EXPECT_EQ(row[TableColumn::Problem].text, "0007");
  EXPECT_EQ(row[TableColumn::Title].text, "caf\xC3\xA9 \"Q\" \xF0\x9F\x98\x80");
  // Number text is kept as written ("1e2"), not reformatted. A quoted number such as "20.5" gives
  // the same text, marked quoted.
  EXPECT_EQ(row[TableColumn::Area].text, "1e2");
  EXPECT_FALSE(row[TableColumn::Area].quoted);
  EXPECT_EQ(row[TableColumn::Height].text, "20.5");
  EXPECT_TRUE(row[TableColumn::K].null);
  EXPECT_FALSE(row[TableColumn::Cohesion].present);
  ASSERT_EQ(reader.next(row, issue), TableStep::Row) << issue.message;
  EXPECT_EQ(row.row, 3);
  EXPECT_EQ(row[TableColumn::Area].text, "-0.5e-3");
  EXPECT_EQ(row[TableColumn::Area].column, 9);
  EXPECT_EQ(reader.next(row, issue), TableStep::End);
}

TEST(JsonLinesTable, BrokenLinesAreBadRowsAndReadingGoesOn) {
  const std::string deep = "{\"x\":" + std::string(100000, '[') + "}";
  // In order: not an object, unclosed, a leading zero, a missing colon, a lone surrogate, a raw
  // control byte, trailing text, a repeated key, nesting 100000 deep, and a line over
  // kMaxRowBytes.
  const std::string lines[] = {
      "[1]", "{\"area\":1", "{\"area\":01x}", "{\"area\" 1}", "{\"a\":\"\\ud800\"}", "{\"a\":\"\x01\"}",
      "{} trailing", "{\"area\":1,\"area\":2}", deep, "{\"t\":\"" + std::string(kMaxRowBytes, 'x') + "\"}",
  };
  for (const std::string& line : lines) {
    // Each broken line is followed by a good one, which must still read as a row once the bad row
    // is reported.
    StringSource source(line + "\n{\"area\":5}\n");
    JsonLinesTableReader reader(source);
    TableRow row;
    TableIssue issue;
    EXPECT_EQ(reader.next(row, issue), TableStep::BadRow) << line.substr(0, 40);
    EXPECT_EQ(issue.row, 1);
    EXPECT_FALSE(issue.message.empty());
    ASSERT_EQ(reader.next(row, issue), TableStep::Row) << line.substr(0, 40);
    EXPECT_EQ(row[TableColumn::Area].text, "5");
  }
}

TEST(TableNumbers, DecimalsAsSpreadsheetsAndTheCheckerWriteThem) {
  struct Case {
    const char* text;
    float value;
  };
  // Spaces around the number, a plus sign and a bare leading or trailing point are accepted. 1e-60
  // underflows to 0, and the long decimal rounds to the float nearest 0.1.
  const Case good[] = {
      {"30", 30.0f},     {" 0.0032 ", 0.0032f}, {"+2", 2.0f},        {"-1.5e-7", -1.5e-7f},
      {"1e+20", 1e20f},  {".5", 0.5f},          {"5.", 5.0f},        {"-0", -0.0f},
      {"Infinity", INFINITY}, {"-Infinity", -INFINITY}, {"1e-60", 0.0f}, {"0.1000000000000000055511151231257827", 0.1f},
  };
  for (const Case& c : good) {
    const TableNumber read = readTableNumber(c.text);
    ASSERT_TRUE(read.ok) << c.text;
    // The sign bit is checked on its own because -0.0f == 0.0f compares equal.
    EXPECT_EQ(std::signbit(read.value), std::signbit(c.value)) << c.text;
    EXPECT_EQ(read.value, c.value) << c.text;
  }
  EXPECT_TRUE(std::isnan(readTableNumber("NaN").value));
  // "1e39" is refused because it lies beyond the float range, unlike "1e-60", which underflows to
  // zero. Decimal commas, hex, doubled signs, a bare "1e" and a NaN payload are refused too.
  for (const char* bad : {"", "  ", "30,5", "0x10", "1e39", "-3.5e38x", "thirty", "1e", "--1", "+-1", "nan(1)"}) {
    const TableNumber read = readTableNumber(bad);
    EXPECT_FALSE(read.ok) << bad;
    EXPECT_FALSE(read.why.empty()) << bad;
  }
}

}  // namespace

namespace {

TEST(TableNumbers, ShortDecimalsRoundAsTheLibraryRounds) {
  // The quick reading of short decimals against the library's, which rounds
  // every decimal correctly.
  std::mt19937 random(23);
  for (int i = 0; i < 300000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 7);
    const int places = static_cast<int>(random() % 12);
    // The point, then zeros, when the places outnumber the digits.
    char text[32];
    int length = 0;
    // When places exceed digits, the number starts with a point and zeros. For example, 2 digits
    // and 5 places gives ".000" followed by the 2 digits.
    if (places > digits) {
      text[length++] = '.';
      for (int z = 0; z < places - digits; ++z) text[length++] = '0';
    }
    for (int d = 0; d < digits; ++d) {
      // Otherwise the point goes before the last `places` digits. For example, 4 digits and 1
      // place gives "ddd.d".
      if (places <= digits && d == digits - places) text[length++] = '.';
      text[length++] = static_cast<char>('0' + random() % 10);
    }
    // With no places the point trails, as in "dddd.". That form is also accepted.
    if (places == 0) text[length++] = '.';
    float expected = 0.0f;
    std::from_chars(text, text + length, expected);
    const TableNumber read = readTableNumber(std::string_view(text, static_cast<size_t>(length)));
    ASSERT_TRUE(read.ok) << std::string_view(text, static_cast<size_t>(length));
    // The bits are compared, so a reading one unit off from std::from_chars fails the test.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read.value), std::bit_cast<std::uint32_t>(expected))
        << std::string_view(text, static_cast<size_t>(length));
  }
}

}  // namespace
