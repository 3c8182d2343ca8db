// The table readers: CSV as RFC 4180 and spreadsheets write it, JSON Lines
// as the checker writes it, the columns found by name, and the numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "string_source.h"
#include "table/csv_reader.h"
#include "table/json_lines_reader.h"
#include "table/table_number.h"

namespace {

// Reads text through a StringSource that hands out at most piece bytes per read, and returns every
// record's fields, faulty records included; when faults is given, each record's fault message
// (empty for a clean record) goes in at the same index.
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

// Each text is read in pieces of 1, 2, 3 and 7 bytes and in a single piece, so that a CR LF, a
// doubled quote or the three bytes of the byte order mark fall across reads and must still give
// the same records.
TEST(CsvRecords, QuotesLineEndsAndByteOrderMarkAtEveryBlockEdge) {
  struct Case {
    std::string text;
    Records records;
  };
  // Blank lines, whether LF or CR LF, give no record, and a field list such as "",, gives three
  // empty fields. A lone CR is field text after an LF-ended first line but ends records after a
  // CR-ended one. In a semicolon table a comma is plain text, and two bytes of the mark alone stay
  // as field text.
  const Case cases[] = {
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"\xEF\xBB\xBF" "a,b\r\n", {{"a", "b"}}},
      {"\"x, y\",\"say \"\"hi\"\"\"\r\n", {{"x, y", "say \"hi\""}}},
      {"\"two\r\nlines\",z\n", {{"two\r\nlines", "z"}}},
      {"\"\",,\n", {{"", "", ""}}},
      {"a\n\n\r\nb\n", {{"a"}, {"b"}}},
      {"h\nlone\rcr,x\n", {{"h"}, {"lone\rcr", "x"}}},
      {"a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
      {"a;b,c;d\n1;2,3;4\n", {{"a", "b,c", "d"}, {"1", "2,3", "4"}}},
      {"\xEF\xBB", {{"\xEF\xBB"}}},
  };
  for (const Case& c : cases)
    for (size_t piece : {1, 2, 3, 7, 1 << 20}) EXPECT_EQ(csvRecords(c.text, piece), c.records) << c.text << " piece " << piece;
}

// keepOnly drops the second field's text, quoted or not, but the field keeps its place as an empty
// string. In "x,y\r,z" the first line ended in CR LF, so the lone CR belongs to the dropped field
// and the record is x, empty, z.
TEST(CsvRecords, FieldsNotKeptReadAsEmptyWithAndWithoutQuotes) {
  for (size_t piece : {1, 4, 1 << 20}) {
    StringSource source("a,b,c\r\n\"q,\",\"b,2\",c\nx,y\r,z\r\n", piece);
    CsvRecordReader reader(source);
    reader.keepOnly({true, false, true});
    CsvRecord record;
    Records records;
    while (reader.next(record)) records.push_back(record.fields);
    EXPECT_EQ(records, (Records{{"a", "", "c"}, {"q,", "", "c"}, {"x", "", "z"}})) << piece;
  }
}

// Faulty records stay in the results. Text after a closing quote faults the first record without
// touching the clean second one, and a quote still open at the end of input keeps everything after
// it, line feed included, as the field.
TEST(CsvRecords, BrokenQuotingIsAFaultOfItsRecord) {
  std::vector<std::string> faults;
  const Records records = csvRecords("a,\"b\"c\nok\n\"open,\nnever closed", 1 << 20, &faults);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_NE(faults[0].find("closing double quote"), std::string::npos);
  EXPECT_EQ(faults[1], "");
  EXPECT_NE(faults[2].find("not closed"), std::string::npos);
  EXPECT_EQ(records[2][0], "open,\nnever closed");
}

// The quoted field runs 10 bytes past the row limit and is read in 64 KiB pieces; the record comes
// back with a fault and at most kMaxRowBytes of text, and the next line still reads as its own
// record.
TEST(CsvRecords, AHugeFieldIsRefusedWithoutKeepingIt) {
  std::vector<std::string> faults;
  std::string huge(1, '"');
  huge.append(kMaxRowBytes + 10, 'x');
  huge.append("\",after\nnext\n");
  const Records records = csvRecords(huge, 1 << 16, &faults);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(faults[0].find("longer than"), std::string::npos);
  EXPECT_LE(records[0][0].size(), kMaxRowBytes);
  EXPECT_EQ(records[1], std::vector<std::string>{"next"});
}

// The twelve column names, in the order in which the rows below give their values.
const std::string kHeader = "problem,title,friction_angle,cohesion,unit_weight,safety_factor,area,height,start_depth,intensity,k,target_base";

// Names match at any position with case and surrounding blanks ignored, and an unknown name such
// as extra is passed over. Rows count the header as row 1, columns count from 1, and a column the
// header lacks reads as not present.
TEST(CsvTable, ColumnsAreFoundByNameAndOthersIgnored) {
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

// Every unusable header is reported against row 1; missing columns are named, and a repeat is
// found even when its case differs.
TEST(CsvTable, AHeaderThatLacksOrRepeatsAColumnIsUnusable) {
  struct Case {
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {"", "the table is empty"},
      {"problem,title,area\n1,x,2\n", "lacks the columns \"height\", \"start_depth\""},
      {kHeader + ",Area\n", "both name the column \"area\""},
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

// With 7 of the 12 values, area (the seventh) is present and height is absent, while target_base
// still keeps its header column, 12.
TEST(CsvTable, AShortRowLacksItsLastCells) {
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

// Each broken line is followed by a good one; the broken line is a bad row at row 1 with a
// message, and the good row after it still reads. The broken lines are an array at top level, an
// unclosed object, a number written 01x, a missing colon, a lone surrogate, a raw control byte,
// trailing text, a repeated key, nesting 100000 deep and a string over the row limit.
TEST(JsonLinesTable, BrokenLinesAreBadRowsAndReadingGoesOn) {
  const std::string deep = "{\"x\":" + std::string(100000, '[') + "}";
  const std::string lines[] = {
      "[1]", "{\"area\":1", "{\"area\":01x}", "{\"area\" 1}", "{\"a\":\"\\ud800\"}", "{\"a\":\"\x01\"}",
      "{} trailing", "{\"area\":1,\"area\":2}", deep, "{\"t\":\"" + std::string(kMaxRowBytes, 'x') + "\"}",
  };
  for (const std::string& line : lines) {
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

// Signs are compared as well, since -0 and 0 are equal as floats. Blanks around the text, a
// leading plus, a bare point at either end, Infinity, a subnormal like 1e-40 and a zero with any
// exponent are all accepted, and a long decimal rounds to the nearest float.
TEST(TableNumbers, DecimalsAsSpreadsheetsAndTheCheckerWriteThem) {
  struct Case {
    const char* text;
    float value;
  };
  const Case good[] = {
      {"30", 30.0f},     {" 0.0032 ", 0.0032f}, {"+2", 2.0f},        {"-1.5e-7", -1.5e-7f},
      {"1e+20", 1e20f},  {".5", 0.5f},          {"5.", 5.0f},        {"-0", -0.0f},
      {"Infinity", INFINITY}, {"-Infinity", -INFINITY}, {"1e-40", 1e-40f}, {"0.1000000000000000055511151231257827", 0.1f},
      {"0e-999", 0.0f}, {"-0.000", -0.0f},
  };
  for (const Case& c : good) {
    const TableNumber read = readTableNumber(c.text);
    ASSERT_TRUE(read.ok) << c.text;
    EXPECT_EQ(std::signbit(read.value), std::signbit(c.value)) << c.text;
    EXPECT_EQ(read.value, c.value) << c.text;
  }
  // NaN reads as a NaN; only its value is checked, not ok.
  EXPECT_TRUE(std::isnan(readTableNumber("NaN").value));
  // Refused, each with a reason: empty or blank text, a decimal comma, hex, an exponent with no
  // digits, doubled signs, trailing text and overflow.
  for (const char* bad : {"", "  ", "30,5", "0x10", "1e39", "-3.5e38x", "thirty", "1e", "--1", "+-1", "nan(1)"}) {
    const TableNumber read = readTableNumber(bad);
    EXPECT_FALSE(read.ok) << bad;
    EXPECT_FALSE(read.why.empty()) << bad;
  }
  // One rule below single precision: a nonzero value it could hold only as
  // 0 is refused as too small, however it is written; beyond it, too large.
  for (const std::string& tiny : {std::string("1e-50"), std::string("-1e-400"), std::string("1e-99999999999999999999"),
                                  "0." + std::string(100000, '0') + "1", std::string("0.5e-45")}) {
    // An exponent too long for any integer, or 100000 zeros before the digit, must still come out
    // as too small rather than as some other fault.
    const TableNumber read = readTableNumber(tiny);
    EXPECT_FALSE(read.ok) << tiny.substr(0, 30);
    EXPECT_NE(read.why.find("too small for single precision"), std::string::npos) << read.why;
  }
  // The same holds on the high side: a 100000-digit integer is beyond the range.
  for (const std::string& huge : {std::string("1e39"), std::string("1e400"), std::string(100000, '9')}) {
    EXPECT_NE(readTableNumber(huge).why.find("beyond single precision's range"), std::string::npos) << huge.substr(0, 30);
  }
}

}  // namespace

namespace {

// The fixed seed gives the same 300000 texts on every run, so a failing text can be tried again.
TEST(TableNumbers, ShortDecimalsRoundAsTheLibraryRounds) {
  // The quick reading of short decimals against the library's, which rounds
  // every decimal correctly.
  std::mt19937 random(23);
  for (int i = 0; i < 300000; ++i) {
    // Texts have 1 to 7 digits and 0 to 11 places: 3 digits with 5 places give ".00ddd", with 1
    // place "dd.d", and with 0 places "ddd."; the longest is 12 bytes.
    const int digits = 1 + static_cast<int>(random() % 7);
    const int places = static_cast<int>(random() % 12);
    // The point, then zeros, when the places outnumber the digits.
    char text[32];
    int length = 0;
    if (places > digits) {
      text[length++] = '.';
      for (int z = 0; z < places - digits; ++z) text[length++] = '0';
    }
    for (int d = 0; d < digits; ++d) {
      if (places <= digits && d == digits - places) text[length++] = '.';
      text[length++] = static_cast<char>('0' + random() % 10);
    }
    if (places == 0) text[length++] = '.';
    float expected = 0.0f;
    std::from_chars(text, text + length, expected);
    const TableNumber read = readTableNumber(std::string_view(text, static_cast<size_t>(length)));
    ASSERT_TRUE(read.ok) << std::string_view(text, static_cast<size_t>(length));
    // The bits are compared, so both readings must round to the very same float.
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read.value), std::bit_cast<std::uint32_t>(expected))
        << std::string_view(text, static_cast<size_t>(length));
  }
}

}  // namespace

namespace {

TEST(CsvRecords, RandomTablesReadAlikeInEveryPieceSize) {
  // Bytes that shape records, and others, in any order: the records, faults
  // and numbers do not hang on where the source's reads end.
  std::mt19937 random(11);
  // Comma and quote appear twice, so each comes twice as often as any other byte; the texts are 0
  // to 299 bytes long.
  const char alphabet[] = {',', ',', '"', '"', '\n', '\r', 'a', 'b', ' ', ';', '\t', '\xAC', '\xEF'};
  for (int table = 0; table < 3000; ++table) {
    std::string text;
    const size_t size = random() % 300;
    for (size_t i = 0; i < size; ++i) text += alphabet[random() % sizeof alphabet];
    std::vector<std::string> wholeFaults;
    const Records whole = csvRecords(text, 1 << 20, &wholeFaults);
    // The records and faults read in pieces of 1, 5 and 16 bytes must equal those of a single
    // read.
    for (size_t piece : {1, 5, 16}) {
      std::vector<std::string> faults;
      ASSERT_EQ(csvRecords(text, piece, &faults), whole) << text << " piece " << piece;
      ASSERT_EQ(faults, wholeFaults) << text;
    }
  }
}

TEST(CsvRecords, SeparatorsCountTowardTheRowLimitAndFieldsAreBounded) {
  // Past the field limit fields are counted, not kept; past the byte limit,
  // separators counted, nothing more is kept; the next row reads either way.
  struct Case {
    std::string row;
    std::string fault;
  };
  // kMaxRowFields + 5 commas make kMaxRowFields + 6 empty fields. In the second row the letters
  // alone are 600 bytes under the limit, and only counting the 1000 commas puts it 400 over.
  const Case cases[] = {
      {std::string(kMaxRowFields + 5, ','), "more than 1024 fields"},
      {std::string(kMaxRowBytes - 600, 'x') + std::string(1000, ','), "longer than 1 MiB"},
  };
  for (const Case& c : cases) {
    StringSource source("h\n" + c.row + "\nnext\n", 1 << 16);
    CsvRecordReader reader(source);
    CsvRecord record;
    // The first record is the h line; the second is the row under test.
    ASSERT_TRUE(reader.next(record));
    ASSERT_TRUE(reader.next(record));
    EXPECT_LE(record.fields.size(), kMaxRowFields);
    size_t kept = 0;
    for (const std::string& field : record.fields) kept += field.size();
    EXPECT_LE(kept, kMaxRowBytes);
    EXPECT_NE(record.fault.find(c.fault), std::string::npos) << record.fault;
    ASSERT_TRUE(reader.next(record));
    EXPECT_EQ(record.fields, std::vector<std::string>{"next"});
  }
}

// The table as the reader gives it: per row, the cells named, or the issue.
std::vector<std::string> readTable(const std::string& text, bool json = false) {
  // Reads in 7-byte pieces through either reader and writes each row as its number and six cells,
  // or each issue as row, column and message; reading goes on past a bad row and stops at an
  // unusable table.
  StringSource source(text, 7);
  std::unique_ptr<TableRowReader> reader;
  if (json)
    reader = std::make_unique<JsonLinesTableReader>(source);
  else
    reader = std::make_unique<CsvTableReader>(source);
  std::vector<std::string> rows;
  TableRow row;
  TableIssue issue;
  for (TableStep step; (step = reader->next(row, issue)) != TableStep::End;) {
    if (step != TableStep::Row) {
      rows.push_back(std::to_string(issue.row) + ":" + std::to_string(issue.column) + ": " + issue.message);
      if (step == TableStep::Unusable) break;
      continue;
    }
    std::string cells = std::to_string(row.row) + ":";
    for (const TableColumn column : {TableColumn::Problem, TableColumn::Title, TableColumn::FrictionAngle,
                                     TableColumn::Cohesion, TableColumn::Area, TableColumn::TargetBase})
      cells += " " + row[column].text;
    rows.push_back(cells);
  }
  return rows;
}

TEST(CsvTable, TablesAsSpreadsheetsSaveThem) {
  struct Case {
    std::string text;
    std::vector<std::string> rows;
  };
  // One row's values with | standing for the separator; 30,5 and 12,75 are decimal commas, which
  // read as 30.5 and 12.75 in semicolon and tab tables.
  const std::string values = "7|A, B|30,5|0|120|2|12,75|20|5|30|3|0";
  const auto row = [&](char separator, std::string_view end) {
    std::string text(values);
    std::replace(text.begin(), text.end(), '|', separator);
    return text + std::string(end);
  };
  const auto header = [](char separator, std::string_view end) {
    std::string text = kHeader;
    std::replace(text.begin(), text.end(), ',', separator);
    return text + std::string(end);
  };
  const std::vector<std::string> decimalCommas{"2: 7 A, B 30.5 0 12.75 0"};
  // In a comma table "30,5" splits into two fields, so the row has 13 and the error is at column
  // 13. A unit issue is placed at its header column and a repeat at the later column. A table with
  // no row is reported at the last line read, which is row 3 after ",,," and an empty line.
  const Case cases[] = {
      // Semicolons or tabs, with decimal commas, in every line end; a lone
      // carriage return ends every line when it ends the header's.
      {header(';', "\r\n") + row(';', "\r\n"), decimalCommas},
      {header('\t', "\n") + row('\t', "\n"), decimalCommas},
      {header(';', "\r") + row(';', "\r") + row(';', "\r"), {decimalCommas[0], "3: 7 A, B 30.5 0 12.75 0"}},
      {header(',', "\r") + "7,t,30,0,120,2,100,20,5,30,3,0\r", {"2: 7 t 30 0 100 0"}},
      // Rows of empty cells, as spreadsheets leave at the end, are no rows.
      {header(';', "\n") + row(';', "\n") + ";;;;;;;;;;;\n ; ;\n;;\r\n", decimalCommas},
      // Names in any case, with blanks, units in parentheses and other names.
      {"Problem Number;Title;Phi (deg);C (psf);Unit Wt.;Factor of Safety;Area (sq ft);HEIGHT;Start Depth (ft);"
       "Wind Pressure (psf);K (-);target base\n" + row(';', "\n"),
       decimalCommas},
      {"problem,title,friction angle,cohesion,unit weight,safety factor,area,height,start depth,intensity,k,"
       "target_base,deck name\n7,t,30,0,120,2,100,20,5,30,3,0,x\n",
       {"2: 7 t 30 0 100 0"}},
      // A number with a point and a comma stays as written, and is no number.
      {header(';', "\n") + "7;t;1.234,5;0;120;2;100;20;5;30;3;0\n", {"2: 7 t 1.234,5 0 100 0"}},
      // In a comma table a decimal comma adds a field: an error at it.
      {kHeader + "\n7,t,30,5,0,120,2,100,20,5,30,3,0\n",
       {"2:13: the row has 13 fields where the header names 12, so its values would shift into the wrong columns; a "
        "number with a decimal comma splits in two here: key it with a point, or quote it"}},
      {header(';', "\n") + row(';', ";x\n"), {"2:13: the row has 13 fields where the header names 12, so its values "
                                               "would shift into the wrong columns; remove the extra semicolons"}},
      // A unit the field's quantity does not know is refused by its name.
      {"problem,title,friction_angle,cohesion (furlongs),unit_weight,safety_factor,area,height,start_depth,intensity,k,"
       "target_base\n",
       {"1:4: the column \"cohesion (furlongs)\" gives its values in \"furlongs\", a unit signfound-deck does not know "
        "for the cohesion (it converts psf, ksf, tsf, psi, ksi, Pa, kPa, MPa, kg/cm2): convert the values, or name a "
        "unit it knows"}},
      {"problem,title,friction_angle,cohesion,unit_weight,safety_factor,area,height,start_depth,intensity,k (m),"
       "target_base\n",
       {"1:11: the column \"k (m)\" gives its values in \"m\", a unit signfound-deck does not know for the k, a pure "
        "number: convert the values, or name a unit it knows"}},
      {kHeader + ",Area (sq ft)\n", {"1:13: the columns 7 and 13 both name the column \"area\"; keep one of them"}},
      // A header and no row, or nothing but empty rows.
      {kHeader + "\r\n", {"2:1: the table has its header but no row; a deck needs a row for each sign"}},
      {kHeader + "\n,,,\n\n", {"3:1: the table has its header but no row; a deck needs a row for each sign"}},
  };
  for (const Case& c : cases) EXPECT_EQ(readTable(c.text), c.rows) << c.text;
}

TEST(JsonLinesTable, NoRowOrOldMacLineEndsAreSaid) {
  EXPECT_EQ(readTable("\n  \r\n\n", true),
            std::vector<std::string>{"3:1: the table holds only blank lines: a deck needs a line for each sign"});
  EXPECT_EQ(readTable("", true), std::vector<std::string>{"1:1: the table is empty: a deck needs a line for each sign"});
  // CR-only line ends come back as a single entry that names them.
  const std::vector<std::string> rows = readTable("{\"area\":1}\r{\"area\":2}\r", true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].find("carriage return alone (old Mac files)"), std::string::npos) << rows[0];
}

TEST(TableColumns, EveryNameFindsItsOwnColumnAndNoOther) {
  // A name and each other name of a column, in the forms a spreadsheet
  // writes, find that column; no name of one column finds another; the
  // columns only written find none.
  for (const TableColumnEntry& entry : kTableColumnTable) {
    // Gathers the entry's name and each name between bars in also: for "a|b", a spans 0 to 1 and b
    // runs from 2 to the end, after which at is 4 and the loop stops.
    std::vector<std::string> names{std::string(entry.name)};
    for (size_t at = 0; !entry.also.empty() && at <= entry.also.size();) {
      const size_t bar = std::min(entry.also.find('|', at), entry.also.size());
      names.emplace_back(entry.also.substr(at, bar - at));
      at = bar + 1;
    }
    // A column that is only written as a result must find no column, which both lookups report as
    // kTableColumnCount.
    const size_t expected = entry.use == ColumnUse::Result ? kTableColumnCount : static_cast<size_t>(entry.column);
    for (const std::string& name : names) {
      std::string upper = " " + name + " ";
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      std::string spaced = name;
      std::replace(spaced.begin(), spaced.end(), '_', ' ');
      // Each name is tried as written, in capitals with blanks around it, with underscores as
      // spaces, and with the entry's own unit in parentheses, which reads back as no unit.
      for (const std::string& form : {name, upper, spaced, spaced + " (" + std::string(entry.unit) + ")"}) {
        EXPECT_EQ(tableColumnIndex(form), expected) << form;
        EXPECT_EQ(readHeaderName(form).column, expected) << form;
        EXPECT_EQ(readHeaderName(form).unit, "") << form;
      }
    }
  }
  EXPECT_EQ(readHeaderName("Phi (degrees)").column, static_cast<size_t>(TableColumn::FrictionAngle));
  // A unit other than the column's own comes back as written.
  EXPECT_EQ(readHeaderName("Phi (rad)").unit, "rad");
  EXPECT_EQ(readHeaderName("safety factor (%)").unit, "%");
  EXPECT_EQ(readHeaderName("depth").column, kTableColumnCount);  // the result, not the starting depth
  EXPECT_EQ(readHeaderName("notes").column, kTableColumnCount);
}

}  // namespace
