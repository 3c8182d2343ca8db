// Decks written from table rows: the cards, the problems, and every error at
// its row and column with what to do.
#include <gtest/gtest.h>

#include <string>

#include "keying/deck_from_table.h"
#include "deck/card_reads.h"
#include "keying/deck_rekeyer.h"
#include "keying/value_keying.h"
#include "keying/written_fields.h"
#include "table/table_number.h"
#include "string_source.h"
#include "table/csv_reader.h"

namespace {

// Twelve columns in the order the writer reads them: problem, title, four soil values and six sign
// values, with CRLF line ends. The header is row 1, so data rows are reported from row 2.
const std::string kHeader =
    "problem,title,friction_angle,cohesion,unit_weight,safety_factor,area,height,start_depth,intensity,k,target_base\r\n";

// What one conversion leaves: the deck text, the report's lines, and the writer's own error and
// warning counts.
struct Written {
  std::string deck;
  std::string messages;
  long errors = 0;
  long warnings = 0;
};

// Each Row goes to the writer. Any other step carries a table issue, which is reported as an error
// at its row and column, and Unusable ends the reading. Rows of one problem are grouped, so
// whether a row ends its problem is known only at the next row or at tableEnded, which is called
// once after the reading ends.
Written fromCsv(const std::string& rows, bool round = false, const std::string& header = kHeader) {
  StringSource source(header + rows);
  CsvTableReader reader(source);
  StringDeck deck;
  CollectedReport report;
  DeckFromTable writer(deck, report, round);
  TableRow row;
  TableIssue issue;
  for (TableStep step; (step = reader.next(row, issue)) != TableStep::End;) {
    if (step == TableStep::Row) writer.row(row);
    if (step != TableStep::Row) report.message(PlacedMessage{Severity::Error, issue.row, issue.column, issue.message});
    if (step == TableStep::Unusable) break;
  }
  writer.tableEnded();
  return Written{deck.text, report.lines(), writer.errors(), writer.warnings()};
}

// The first two rows share number, title and soil values (30 and 30.0 read alike), so they make
// one problem with two sign cards; the third row's number opens a second problem. Each problem
// ends with a 99999 line, the number is kept as keyed ("0007"), and the quoted title keeps its
// comma.
TEST(DeckFromTable, ConsecutiveRowsOfAProblemMakeOneProblem) {
  const Written written = fromCsv(
      "0007,\"OVERHEAD SIGNS, PROJECT 12\",30,0,120,2,100,20,5,30,3,0\r\n"
      "0007,\"OVERHEAD SIGNS, PROJECT 12\",30.0,0,120,2,96.5,20,-6.5,30,3,4.25\r\n"
      "8,,0.0032,1500,125,2.5,64,12,3,25,3,0\r\n");
  EXPECT_EQ(written.messages, "");
  EXPECT_EQ(written.deck,
            "*K710007OVERHEAD SIGNS, PROJECT 12\n"
            "    30.       0.    120.    2.\n"
            " 100.    20.     5.     30.    3.     0.\n"
            " 96.5    20.   -6.5     30.    3.   4.25\n"
            "99999\n"
            "*K718\n"
            " 0.0032    1500.    125.   2.5\n"
            "  64.    12.     3.     25.    3.     0.\n"
            "99999\n");
}

// In these rows, an apostrophe comes off only where a quoted title has it directly before =.
// 'plain and ''x keep all of theirs, and ''=X, Y loses one.
TEST(DeckFromTable, TheCheckersApostropheComesOffAQuotedTitle) {
  const Written written = fromCsv(
      "1,\"'=SUM(A1)\",30,0,120,2,100,20,5,30,3,0\r\n"
      "2,'-x,30,0,120,2,100,20,5,30,3,0\r\n"
      "3,\"'plain\",30,0,120,2,100,20,5,30,3,0\r\n"
      "4,\"''=X, Y\",30,0,120,2,100,20,5,30,3,0\r\n"
      "5,\"''x\",30,0,120,2,100,20,5,30,3,0\r\n");
  EXPECT_EQ(written.messages, "");
  EXPECT_NE(written.deck.find("*K711   =SUM(A1)\n"), std::string::npos) << written.deck;
  // Unquoted, the apostrophe is the title's own: the checker quotes what it marks.
  EXPECT_NE(written.deck.find("*K712   '-x\n"), std::string::npos) << written.deck;
  EXPECT_NE(written.deck.find("*K713   'plain\n"), std::string::npos) << written.deck;
  // A title of its own apostrophe before a formula gets a second one from
  // the checker; only that comes off.
  EXPECT_NE(written.deck.find("*K714   '=X, Y\n"), std::string::npos) << written.deck;
  EXPECT_NE(written.deck.find("*K715   ''x\n"), std::string::npos) << written.deck;
}

// Each row has one bad field. The report must begin with the expected text at row 2 and that
// field's column, and the writer must count exactly one error. Some expected texts are only
// leading parts, since rfind at 0 tests a prefix.
TEST(DeckFromTable, ErrorsAtTheirRowAndColumn) {
  struct Case {
    std::string row;
    std::string message;
  };
  const std::string good = ",30,0,120,2,100,20,5,30,3,0\r\n";
  // The messages state the field limits: a 4-character problem, a 72-character title, and 5 area
  // columns that cannot hold 1234.56 with its point. Areas reaching 9999.9 are refused, as
  // signfound would take the card for the sentinel. The 5001-character area is shown as its first
  // 40 characters. A typed backslash escape is refused as what the checker shows for a control
  // byte, while a real tab byte is refused as not printable.
  const Case cases[] = {
      {"12345,T" + good, "2:1: error: the problem \"12345\" has 5 characters; the control card holds 4: shorten it"},
      {"1,\"a\\tb, c\"" + good, "2:2: error: the title holds \"\\\\t\" at character 2, as the checker shows a control "
                                "byte that its card held; a card written from a table holds printable ASCII only"},
      {"1,\"x\\x1B[2J\"" + good, "2:2: error: the title holds \"\\\\x1B\" at character 2"},
      {"1,T,30,0,120,2," + std::string(5000, '7') + "x,20,5,30,3,0\r\n",
       "2:7: error: the area \"" + std::string(40, '7') + "...\" (5001 characters) is not a number"},
      {"1,T,30,1e-50,120,2,100,20,5,30,3,0\r\n",
       "2:4: error: the cohesion \"1e-50\" is too small for single precision (its smallest is about 1.4E-45): "
       "signfound would read it as 0; key 0 if 0 is meant"},
      {"1," + std::string(73, 'T') + good, "2:2: error: the title \"" + std::string(73, 'T') +
                                               "\" has 73 characters; the control card holds 72: shorten it"},
      {"1,\"caf\xE9\"" + good, "2:2: error: the title holds a byte that is not printable ASCII (\\xE9 at character 4)"},
      {"1,\"a\tb\"" + good, "2:2: error: the title holds a byte that is not printable ASCII (\\t at character 2)"},
      {"1,T,30,0,120,2,1234.56,20,5,30,3,0\r\n",
       "2:7: error: the area field (columns 1-5, 5 columns) cannot hold 1234.56 with a decimal point; the nearest values "
       "that fit are 1234. and 1235. (--round keys the nearest)"},
      {"1,T,30,0,120,2,9999.9,20,5,30,3,0\r\n", "2:7: error: an area of 9999.9 reaches 9999.9: signfound would take this "
                                                 "sign card for the sentinel"},
      {"1,T,30,0,120,2,1E4,20,5,30,3,0\r\n", "2:7: error: an area of 10000 reaches 9999.9"},
      {"1,T,30,0,120,2,100,20,5,30,3,\r\n", "2:12: error: the target_base \"\" is empty; key a value (0 where a field means nothing)"},
      {"1,T,30,0,120,2,100,20,5,30,3\r\n", "2:12: error: the row has no target_base value; key one in its column"},
      {"1,T,30,0,120,2,100,20,5,\"3,5\",3,0\r\n", "2:10: error: the intensity \"3,5\" has a decimal comma, which a comma-separated table does "
                                                "not take (its decimals have a point): key 3.5"},
      {"1,T,\"3\x1b[2J\",0,120,2,100,20,5,30,3,0\r\n", "2:3: error: the friction_angle \"3\\x1B[2J\" is not a number"},
      {"1,T,30,0,120,2,100,\"20\",5,\"\"\"30\",3,0\r\n", "2:10: error: the intensity \"\"30\" is not a number"},
  };
  for (const Case& c : cases) {
    const Written written = fromCsv(c.row);
    EXPECT_EQ(written.messages.rfind(c.message, 0), 0u) << written.messages;
    EXPECT_EQ(written.errors, 1) << written.messages;
  }
}

TEST(DeckFromTable, ANumberRepeatedWithAnotherTitleOrSoilStartsAProblem) {
  // As a deck may give two problems one number, or none: each problem keeps
  // its number as signfound keeps it, a blank one blank.
  const Written written = fromCsv(
      "1,T,30,0,120,2,100,20,5,30,3,0\r\n"
      "1,T,30,0,120,2.5,100,20,5,30,3,0\r\n"
      "1,U,30,0,120,2.5,100,20,5,30,3,0\r\n"
      "1,U,30,0,120,2.5,90,20,5,30,3,0\r\n"
      ",,30,0,120,2,100,20,5,30,3,0\r\n"
      ",,30,0,120,2,50,20,5,30,3,0\r\n"
      "\"  7\",V,30,0,120,2,100,20,5,30,3,0\r\n");
  // Five problems come out. A safety factor of 2.5 splits the first two rows, and title U splits
  // the next. Rows 3 and 4 share everything and make one problem, as do the two blank-numbered
  // rows, whose number stays blank. "  7" keeps its spaces.
  EXPECT_EQ(written.messages, "");
  const std::string soil = "    30.       0.    120.    2.\n";
  const std::string soil25 = "    30.       0.    120.   2.5\n";
  const std::string sign = " 100.    20.     5.     30.    3.     0.\n";
  EXPECT_EQ(written.deck, "*K711   T\n" + soil + sign + "99999\n*K711   T\n" + soil25 + sign + "99999\n*K711   U\n" +
                              soil25 + sign + "  90.    20.     5.     30.    3.     0.\n99999\n*K71\n" + soil + sign +
                              "  50.    20.     5.     30.    3.     0.\n99999\n*K71  7 V\n" + soil + sign + "99999\n");
}

TEST(DeckFromTable, RoundKeysTheNearestValueThatFitsWithAWarning) {
  // With round set, each value that its field cannot hold with a point is keyed to the nearest
  // value that fits, with a warning. 33.99943 becomes 33.9994, 999.94 becomes 999.9 and 1234.567
  // becomes 1234.57: three warnings and no error.
  const Written written = fromCsv("1,T,33.99943,0,120,2,999.94,20,5,30,3,1234.567\r\n", true);
  EXPECT_EQ(written.errors, 0) << written.messages;
  EXPECT_EQ(written.warnings, 3) << written.messages;
  EXPECT_NE(written.messages.find("2:3: warning: the friction angle field (columns 1-7, 7 columns) cannot hold "
                                  "33.99943 with a decimal point; keyed 33.9994, the nearest value that fits"),
            std::string::npos)
      << written.messages;
  EXPECT_NE(written.deck.find("33.9994"), std::string::npos);
  EXPECT_NE(written.deck.find("999.9    20."), std::string::npos) << written.deck;
  // Rounded up to the sentinel, an area is still an error.
  const Written sentinel = fromCsv("1,T,30,0,120,2,9999.86,20,5,30,3,0\r\n", true);
  EXPECT_EQ(sentinel.errors, 1) << sentinel.messages;
  EXPECT_NE(sentinel.messages.find("error: an area of 10000 reaches 9999.9"), std::string::npos) << sentinel.messages;
  EXPECT_NE(written.deck.find("1234.57"), std::string::npos) << written.deck;
}

// Re-keying in process: what it keeps byte for byte and what it keys again.
std::string rekeyed(const std::string& deck, std::string* messages = nullptr, size_t piece = 1 << 20) {
  StringSource source(deck, piece);
  StringDeck out;
  CollectedReport report;
  rekeyDeck(source, out, report);
  if (messages != nullptr) *messages = report.lines();
  return out.text;
}

TEST(DeckRekeyer, KeysSoilAndSignCardsAndKeepsEveryOtherByte) {
  const std::string deck =
      "COMMENT\tWITH A TAB\r\n"
      "*K710101TITLE KEPT   \r\n"
      "     32      0.0   120.0   2.0  SOIL NOTE\r\n"
      "100.,20.,5.,30.,3.,4.\r\n"
      " 96.5  20.00   5.00   30.00   3.0   0.00 NOTE PAST COLUMN 40\n"
      "\n"  // a blank sign card: all zeros, keyed as such
      "99999" + std::string(35, ' ') + " SENTINEL NOTE KEPT\r\n"
      "BETWEEN\n"
      "*XYZ0102\n"
      "1234567      0.0   120.0   2.0\n"
      "99999";
  std::string messages;
  // Pieces of 1 and 5 bytes split CRLF pairs and fields across reads; the output and messages must
  // not depend on that.
  for (size_t piece : {1, 5, 1 << 20}) {
    // The soil card's 32 in the seven friction-angle columns is read with four implied decimals,
    // as 0.0032, and keyed with its point. The comma-separated card and the blank card are keyed
    // in fixed columns. The comment line, control cards, sentinel line and notes past the fields
    // are kept byte for byte.
    EXPECT_EQ(rekeyed(deck, &messages, piece),
              "COMMENT\tWITH A TAB\r\n"
              "*K710101TITLE KEPT   \r\n"
              " 0.0032       0.    120.    2.  SOIL NOTE\r\n"
              " 100.    20.     5.     30.    3.     4.\r\n"
              " 96.5    20.     5.     30.    3.     0. NOTE PAST COLUMN 40\n"
              "   0.     0.     0.      0.    0.     0.\n"
              "99999" + std::string(35, ' ') + " SENTINEL NOTE KEPT\r\n"
              "BETWEEN\n"
              "*XYZ0102\n"
              "1234567       0.    120.    2.\n"
              "99999");
    EXPECT_EQ(messages,
              "10:1: note: the friction angle field (columns 1-7, 7 columns): no text with a decimal point fits 7 "
              "columns for 123.4567; the field keeps its text \"1234567\"\n");
  }
}

TEST(DeckRekeyer, WhereSignfoundStopsIsAnError) {
  std::string messages;
  rekeyed("*K710101T\n   30.0      0.0   120.0   2.0\n100.0  2O.00\n99999\n", &messages);
  EXPECT_EQ(messages.rfind("3:6: error: signfound stops here with error 64 (input conversion error): the height field "
                           "(columns 6-12, 7 columns) of this sign card holds \"  2O.00\"", 0), 0u)
      << messages;
  rekeyed("*K710101T\n   30.0      0.0   120.0   2.0\n100.0  20.00\n", &messages);
  EXPECT_EQ(messages.rfind("4:1: error: signfound stops here with error 24", 0), 0u) << messages;
}

}  // namespace

namespace {

TEST(DeckFromTable, AnExactValueWithoutRoomForItsPointIsKeyedInImpliedDecimals) {
  // 123.4567 needs eight columns with its point; the friction angle field
  // has seven and four implied decimals, as the deck it came from had them.
  const Written written = fromCsv("1,T,123.4567,0,120,2,100,20,5,30,3,0\r\n");
  EXPECT_EQ(written.errors, 0) << written.messages;
  // The implied-decimal keying holds the value exactly, so this is a note, neither an error nor a
  // rounding warning.
  EXPECT_EQ(written.messages,
            "2:3: note: the friction angle field (columns 1-7, 7 columns): no text with a decimal point fits 7 columns "
            "for 123.4567; keyed \"1234567\", which its 4 implied decimals read as that value\n");
  EXPECT_NE(written.deck.find("\n1234567       0."), std::string::npos) << written.deck;
}

}  // namespace

namespace {

// Columns in other units: each value converted by the units table to the
// single-precision number nearest it (or the nearest its field holds), keyed
// so that the deck reads it back, the conversion on a line ahead of the
// problem and said once a column.
TEST(DeckFromTable, ColumnsInOtherUnitsAreConvertedAndSaid) {
  const std::string header =
      "problem,title,friction_angle,cohesion (kPa),unit weight (kN/m3),safety_factor,area (m2),height (m),"
      "start_depth,intensity,k,target base (in)\r\n";
  // Both rows are whole feet in metric: 9.290304 m2 is 100 ft2, 6.096 m is 20 ft, 4.645152 m2 is
  // 50 ft2 and 3.048 m is 10 ft. Likewise 36 in is 3 ft and 24 in is 2 ft.
  const Written written = fromCsv("7,CLAY,0,57.5,18.9,2,9.290304,6.096,5,30,3,36\r\n"
                                  "7,CLAY,0,57.5,18.9,2,4.645152,3.048,5,30,3,24\r\n",
                                  false, header);
  EXPECT_EQ(written.errors, 0) << written.messages;
  const std::string deck = written.deck;
  EXPECT_NE(deck.find("UNITS CONVERTED, cohesion from kPa: 1 kPa = 20.88543 psf; 1 ft = 0.3048 m, 1 lbf = "
                      "4.4482216152605 N\n"),
            std::string::npos)
      << deck;
  // The conversion lines must come before the problem's control card.
  EXPECT_LT(deck.find("UNITS CONVERTED, target base from in"), deck.find("*K717")) << deck;
  // Read back by the deck's own reader: the values meant, within what the fields hold.
  const size_t soil = deck.find('\n', deck.find("*K717")) + 1;
  const RealCardRead<SoilParameters> soilRead = readSoilCard(deck.substr(soil, deck.find('\n', soil) - soil));
  ASSERT_TRUE(soilRead.ok()) << deck;
  // The cohesion and unit weight read back must lie within 0.005 of the converted values, since
  // their fields cannot hold every digit.
  EXPECT_NEAR(soilRead.card.cohesion, 1200.91, 0.005);
  EXPECT_NEAR(soilRead.card.unitWeight, 120.32, 0.005);
  const size_t sign = deck.find('\n', soil) + 1;
  const RealCardRead<SignInput> signRead = readSignCard(deck.substr(sign, deck.find('\n', sign) - sign));
  ASSERT_TRUE(signRead.ok()) << deck;
  // The area, height and target read back exactly as 100, 20 and 3.
  EXPECT_EQ(signRead.card.area, 100.0f);
  EXPECT_EQ(signRead.card.height, 20.0f);
  EXPECT_EQ(signRead.card.targetBase, 3.0f);
  // Said once a column, and again for a value its columns round.
  EXPECT_NE(written.messages.find("the cohesion is given in kPa: 57.5 kPa = 1200.9125 psf"), std::string::npos)
      << written.messages;
  // Searching again past the first hit must find nothing: the area's unit is said once, although
  // both rows use it.
  EXPECT_EQ(written.messages.find("the area is given in m2", written.messages.find("the area is given in m2") + 1),
            std::string::npos)
      << written.messages;
}

}  // namespace
