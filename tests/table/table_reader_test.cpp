// The table readers: CSV as RFC 4180 and spreadsheets write it, JSON Lines
// as the checker writes it, the columns found by name, and the numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "string_source.h"
#include "table/csv_line_cut.h"
#include "table/csv_reader.h"
#include "table/json_lines_reader.h"
#include "table/table_number.h"

namespace {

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
  for (const Case& c : cases)
    for (size_t piece : {1, 2, 3, 7, 1 << 20}) EXPECT_EQ(csvRecords(c.text, piece), c.records) << c.text << " piece " << piece;
}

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

TEST(CsvRecords, BrokenQuotingIsAFaultOfItsRecord) {
  std::vector<std::string> faults;
  const Records records = csvRecords("a,\"b\"c\nok\n\"open,\nnever closed", 1 << 20, &faults);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_NE(faults[0].find("closing double quote"), std::string::npos);
  EXPECT_EQ(faults[1], "");
  EXPECT_NE(faults[2].find("not closed"), std::string::npos);
  EXPECT_EQ(records[2][0], "open,\nnever closed");
}

TEST(CsvRecords, AHugeFieldIsRefusedWithoutKeepingIt) {
  std::vector<std::string> faults;
  const std::string huge = "\"" + std::string(kMaxRowBytes + 10, 'x') + "\",after\nnext\n";
  const Records records = csvRecords(huge, 1 << 16, &faults);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(faults[0].find("longer than"), std::string::npos);
  EXPECT_LE(records[0][0].size(), kMaxRowBytes);
  EXPECT_EQ(records[1], std::vector<std::string>{"next"});
}

const std::string kHeader = "problem,title,friction_angle,cohesion,unit_weight,safety_factor,area,height,start_depth,intensity,k,target_base";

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

TEST(CsvTable, AHeaderThatLacksOrRepeatsAColumnIsUnusable) {
  struct Case {
    std::string text;
    std::string says;
  };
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

TEST(TableNumbers, DecimalsAsSpreadsheetsAndTheCheckerWriteThem) {
  struct Case {
    const char* text;
    float value;
  };
  const Case good[] = {
      {"30", 30.0f},     {" 0.0032 ", 0.0032f}, {"+2", 2.0f},        {"-1.5e-7", -1.5e-7f},
      {"1e+20", 1e20f},  {".5", 0.5f},          {"5.", 5.0f},        {"-0", -0.0f},
      {"Infinity", INFINITY}, {"-Infinity", -INFINITY}, {"1e-60", 0.0f}, {"0.1000000000000000055511151231257827", 0.1f},
  };
  for (const Case& c : good) {
    const TableNumber read = readTableNumber(c.text);
    ASSERT_TRUE(read.ok) << c.text;
    EXPECT_EQ(std::signbit(read.value), std::signbit(c.value)) << c.text;
    EXPECT_EQ(read.value, c.value) << c.text;
  }
  EXPECT_TRUE(std::isnan(readTableNumber("NaN").value));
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
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read.value), std::bit_cast<std::uint32_t>(expected))
        << std::string_view(text, static_cast<size_t>(length));
  }
}

}  // namespace

namespace {

// The bytes that shape a line among sixteen, one at a time.
std::uint32_t obviousMarks(const char* bytes) {
  std::uint32_t marks = 0;
  for (int i = 0; i < 16; ++i)
    if (bytes[i] == ',' || bytes[i] == '"' || bytes[i] == '\n') marks |= std::uint32_t{1} << i;
  return marks;
}

TEST(CsvLineCut, EveryByteAtEveryPlaceIsMarkedAsByteByByte) {
  std::mt19937 random(7);
  for (int background = 0; background < 3; ++background) {
    for (int place = 0; place < 16; ++place) {
      for (int byte = 0; byte < 256; ++byte) {
        char bytes[16];
        for (char& b : bytes) b = background == 0 ? 'a' : background == 1 ? '\0' : static_cast<char>(random());
        bytes[place] = static_cast<char>(byte);
        ASSERT_EQ(csvMarks(bytes), obviousMarks(bytes)) << place << " " << byte;
        ASSERT_EQ(csvMarksInIntegers(bytes), obviousMarks(bytes)) << place << " " << byte;
      }
    }
  }
  // Marks side by side and bytes one bit off a mark (0xAC, 0x8A, 0x2D).
  const char alphabet[] = {',', '"', '\n', '\r', 'a', '\xAC', '\xA2', '\x8A', '\x2D', '\x0B', '\0', '\xFF'};
  for (int i = 0; i < 200000; ++i) {
    char bytes[16];
    for (char& b : bytes) b = alphabet[random() % sizeof alphabet];
    ASSERT_EQ(csvMarks(bytes), obviousMarks(bytes));
    ASSERT_EQ(csvMarksInIntegers(bytes), obviousMarks(bytes));
  }
}

struct FieldByField {
  Records records;
  std::vector<std::vector<bool>> quoted;
  std::vector<std::string> faults;
};

FieldByField readFieldByField(const std::string& text) {
  StringSource source(text);
  CsvRecordReader reader(source);
  reader.cutLines(false);
  FieldByField read;
  CsvRecord record;
  while (reader.next(record)) {
    read.records.push_back(record.fields);
    read.quoted.push_back(record.quoted);
    read.faults.push_back(record.fault);
  }
  return read;
}

// Cuts `line` held in a buffer of its own size, so that a read past it is a
// sanitizer's report, with both forms of the marks; they must agree.
size_t cutBoth(const std::string& line, std::vector<CsvFieldCut>& cuts, size_t* count) {
  const std::unique_ptr<char[]> held(new char[line.size() + 1]);
  std::memcpy(held.get(), line.data(), line.size());
  const std::string_view bytes(held.get(), line.size());
  std::vector<CsvFieldCut> other(cuts.size());
  size_t otherCount = 0;
  const size_t length = cutCsvLine(bytes, cuts, count);
  const size_t otherLength = cutCsvLineInIntegers(bytes, other, &otherCount);
  EXPECT_EQ(length, otherLength) << line;
  if (length != 0 && length == otherLength) {
    EXPECT_EQ(*count, otherCount) << line;
    for (size_t i = 0; i < std::min(*count, cuts.size()); ++i) {
      EXPECT_EQ(cuts[i].begin, other[i].begin) << line;
      EXPECT_EQ(cuts[i].end, other[i].end) << line;
      EXPECT_EQ(cuts[i].quoted, other[i].quoted) << line;
    }
  }
  return length;
}

// A line is cut only when the field-by-field reading finds it whole and
// faultless, and then into the same fields, as far as its line feed.
void expectCutAsReadFieldByField(const std::string& line, bool plain) {
  std::vector<CsvFieldCut> cuts(64);
  size_t count = 0;
  const size_t length = cutBoth(line, cuts, &count);
  EXPECT_EQ(length != 0, plain) << line;
  if (length == 0) return;
  // What follows the line must start the next record.
  const FieldByField read = readFieldByField(line.substr(0, length) + "next\n");
  ASSERT_EQ(read.records.size(), 2u) << line;
  EXPECT_EQ(read.records[1], std::vector<std::string>{"next"}) << line;
  EXPECT_EQ(read.faults[0], "") << line;
  ASSERT_EQ(read.records[0].size(), count) << line;
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(line.substr(cuts[i].begin, cuts[i].end - cuts[i].begin), read.records[0][i]) << line << " field " << i;
    EXPECT_EQ(cuts[i].quoted, read.quoted[0][i]) << line << " field " << i;
  }
}

TEST(CsvLineCut, QuotesCommasAndLineEndsAtEveryPlaceOfABlock) {
  // Each shape after a run of a's that moves it over 0 to 80 bytes, past
  // the edges of 16- and 64-byte blocks; whether the line is plain.
  struct Shape {
    std::string text;
    bool plain;
  };
  const Shape shapes[] = {
      {",b,c\n", true},
      {",b,c\r\n", true},
      {",\"q, r\",c\n", true},
      {",\"q\"\n", true},
      {",\"q\"\r\n", true},
      {",\"\",\"\"\n", true},
      {",,\r\n", true},
      {",\r\r\n", true},
      {",x\ry,z\n", true},
      {",\"a\rb\",\"\"\n", true},
      {",\xAC\x8A\xA2,c\n", true},
      {",\"say \"\"hi\"\"\"\n", false},
      {",\"two\nlines\"\n", false},
      {",b\"c,d\n", false},
      {",\"q\"x,d\n", false},
      {",\"q\"\r,d\n", false},
      {",\"q\"\rx\n", false},
      {",\"open\n", false},
      {",b,c", false},
      {",\"q\"", false},
      {",\"q\"\r", false},
  };
  for (const Shape& shape : shapes) {
    for (size_t run = 0; run <= 80; ++run) {
      std::string line(run, 'a');
      line += shape.text;
      expectCutAsReadFieldByField(line, shape.plain);
      // The run as the first field, quoted: the shape starts a quote later.
      if (!shape.plain) continue;
      line.assign(1, '"');
      line.append(run, 'a');
      line += '"';
      line += shape.text;
      expectCutAsReadFieldByField(line, true);
    }
  }
  // A line longer than cuts has places: the count says so, the places hold
  // the first fields.
  std::vector<CsvFieldCut> two(2);
  size_t count = 0;
  ASSERT_EQ(cutBoth("a,bb,ccc\n", two, &count), 9u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(two[1].begin, 2u);
  EXPECT_EQ(two[1].end, 4u);
}

TEST(CsvLineCut, RandomTablesReadAsFieldByFieldInEveryPieceSize) {
  // Bytes that shape lines, and others, in any order: the reader that cuts
  // plain lines gives the same records, faults and numbers as the one that
  // reads every record field by field.
  std::mt19937 random(11);
  const char alphabet[] = {',', ',', '"', '"', '\n', '\r', 'a', 'b', ' ', '\xAC', '\xEF'};
  for (int table = 0; table < 3000; ++table) {
    std::string text;
    const size_t size = random() % 300;
    for (size_t i = 0; i < size; ++i) text += alphabet[random() % sizeof alphabet];
    const FieldByField expected = readFieldByField(text);
    for (size_t piece : {1, 5, 16, 1 << 20}) {
      StringSource source(text, piece);
      CsvRecordReader reader(source);
      CsvRecord record;
      FieldByField got;
      std::vector<long> numbers;
      while (reader.next(record)) {
        got.records.push_back(record.fields);
        got.quoted.push_back(record.quoted);
        got.faults.push_back(record.fault);
        numbers.push_back(record.number);
      }
      ASSERT_EQ(got.records, expected.records) << text << " piece " << piece;
      ASSERT_EQ(got.quoted, expected.quoted) << text;
      ASSERT_EQ(got.faults, expected.faults) << text;
      // Numbers: counted through empty lines and lines within quotes alike.
      StringSource again(text, piece);
      CsvRecordReader slow(again);
      slow.cutLines(false);
      for (long number : numbers) {
        ASSERT_TRUE(slow.next(record));
        ASSERT_EQ(record.number, number) << text;
      }
    }
  }
}

// The checker's header, and the columns a deck needs in it.
const std::string kCheckerHeader =
    "deck,line,problem,title,area,height,start_depth,intensity,k,target_base,friction_angle,cohesion,unit_weight,"
    "safety_factor,cohesion_term,friction_term,reported_friction_angle,outcome,miss_reason,depth,flange,base,"
    "depth_increases,target_moves,newton_steps,report_line,findings";

TEST(CsvLineCut, TableRowsCutOrReadFieldByFieldGiveTheSameCells) {
  // Rows of the checker's table, some plain, some with doubled quotes,
  // quoted line ends, short or long; the cells must be those of the records
  // the field-by-field reading gives.
  std::mt19937 random(5);
  const std::string pieces[] = {"1", "30.5", "\"A, B\"", "\"say \"\"x\"\"\"", "\"two\r\nlines\"", "", "\"\"", "x\ry", "\"q\"z"};
  std::string text = kCheckerHeader + "\r\n";
  for (int row = 0; row < 400; ++row) {
    const size_t fields = 1 + random() % 30;
    for (size_t f = 0; f < fields; ++f) text += (f > 0 ? "," : "") + pieces[random() % std::size(pieces)];
    text += random() % 2 ? "\r\n" : "\n";
  }
  const FieldByField records = readFieldByField(text);
  std::array<size_t, kTableColumnCount> fieldOf;
  fieldOf.fill(SIZE_MAX);
  for (size_t i = 0; i < records.records[0].size(); ++i) {
    const size_t column = tableColumnIndex(records.records[0][i]);
    if (column < kTableColumnCount) fieldOf[column] = i;
  }
  for (size_t piece : {3, 1 << 20}) {
    StringSource source(text, piece);
    CsvTableReader reader(source);
    TableRow row;
    TableIssue issue;
    for (size_t r = 1; r < records.records.size(); ++r) {
      const TableStep step = reader.next(row, issue);
      ASSERT_EQ(step, records.faults[r].empty() ? TableStep::Row : TableStep::BadRow) << r;
      for (size_t c = 0; c < kTableColumnCount; ++c) {
        const TableCell& cell = row.cells[c];
        const size_t field = fieldOf[c];
        const bool present = field < records.records[r].size();
        EXPECT_EQ(cell.present, present) << r << " " << c;
        EXPECT_EQ(cell.text, present ? records.records[r][field] : "") << r << " " << c;
        EXPECT_EQ(cell.quoted, present && records.quoted[r][field]) << r << " " << c;
        EXPECT_EQ(cell.column, field == SIZE_MAX ? 0 : static_cast<long>(field + 1)) << r << " " << c;
      }
    }
    EXPECT_EQ(reader.next(row, issue), TableStep::End);
  }
}

}  // namespace
