/*
 * Checks the report's line writers by writing the header block, title, headings, result, failure
 * and soil lines through a ReportWriter into a new file in a fresh temporary directory, then
 * comparing every byte. closedBytes closes the report before reading it back, so the last owed
 * line feed is included. Each record appears as an LF (two for a "0" control, one for the first
 * record in the file), its text, and a CR. The *LineText functions are checked to return the same
 * records with the carriage control still in column 1.
 */
#include "report/report_layouts.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Builds a fixed-width field with no terminator: at most N characters of text are copied and the
// rest is blank, so longer text is cut.
template <std::size_t N>
std::array<char, N> chars(const char* text) {
  std::array<char, N> out;
  out.fill(' ');
  std::memcpy(out.data(), text, std::min(N, std::strlen(text)));
  return out;
}

// The date takes nine columns and the time eight, as they appear at the start of header records 1
// and 2.
RunStamp exampleStamp() { return RunStamp{chars<9>("14-MAR-08"), chars<8>("09:41:27")}; }

ProblemHeader header(const char* number, const char* title) {
  // The problem number is four columns and the title 72, matching the title record's padding.
  return ProblemHeader{chars<4>(number), chars<72>(title)};
}

// The second to fourth values print as COHESION, UNIT WT. and S.F. ANG. I.F. prints the third
// coefficient, 29.999496, which at 8.4 is " 29.9995".
const SoilParameters kExampleSoil{30.0f, 0.0f, 120.0f, 2.0f};
const SoilCoefficients kExampleCoefficients{0.0f, 319.99185f, 29.999496f};

// Only area and K vary. The result line prints area, 20.00, then the result's first value in the
// DEPTH column, 30.00, K, and the result's other two values as FLANGE and BASE.
SignInput sign(float area, float k) { return SignInput{area, 20.0f, 5.0f, 30.0f, k, 0.0f}; }

class ReportLayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "report-layouts-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, which is why it is given the string's writable buffer.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "SIGNS.RPT").string();
    // O_EXCL makes open fail if the file already exists. The last argument false means the report
    // is not opened read-only.
    report_ = std::make_unique<ReportWriter>(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644), path_, false);
  }
  void TearDown() override {
    // The writer is destroyed before its directory is removed.
    report_.reset();
    fs::remove_all(dir_);
  }
  // Closes the report and returns its bytes.
  std::string closedBytes() {
    report_->close();
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The bytes of one record of printed text (columns 2 onward) after a record.
  static std::string line(char control, const std::string& text) {
    return (control == '0' ? "\n\n" : "\n") + text + "\r";
  }

  fs::path dir_;
  std::string path_;
  std::unique_ptr<ReportWriter> report_;
};

TEST_F(ReportLayoutsTest, WritesTheWorkedExampleByteForByte) {
  const ProblemHeader problem = header("0007", "OVERHEAD SIGN SUPPORTS, PROJECT 12-345");
  writeHeaderBlock(*report_, exampleStamp(), problem);
  writeTitleLine(*report_, problem);
  writeHeadingsLine(*report_);
  writeResultLine(*report_, sign(100.0f, 3.0f), SignResult{5.0f, 1.9153641f, 25.153551f});
  writeResultLine(*report_, sign(100.0f, 3.0f), SignResult{9.5000029f, 3.7548442f, 4.0368247f});
  writeFailureLine(*report_);
  writeResultLine(*report_, sign(100.0f, 1.0f), SignResult{5.0f, 2.5891774f, 42.052097f});
  writeSoilLine(*report_, kExampleSoil, kExampleCoefficients);

  // The first record's "0" control gives a single LF because no line feed is owed yet; every later
  // "0" record gives two. The title line is 9 blanks, then the 38-character title padded to 72
  // with 34 blanks.
  const std::string expected =
      "\n14-MAR-08               VANTREL DEPARTMENT OF TRANSPORTATION       PROB. NO. 0007\r"
      "\n09:41:27   KELMSWORTHIANS DIVISION - OFFICE OF BRIDGE & STRUCTURAL DESIGN\r"
      "\n                     THE DESIGN OF FOUNDATIONS FOR HIGHWAY SIGNS\r"
      "\n                               REVISED:  JUNE 30, 2008\r"
      "\n\n         OVERHEAD SIGN SUPPORTS, PROJECT 12-345" + std::string(34, ' ') + "\r"
      "\n\n AREA       HEIGHT        DEPTH       INTEN.       K        FLANGE        BASE\r"
      "\n100.0       20.00         5.00        30.00       3.0        1.92        25.15\r"
      "\n100.0       20.00         9.50        30.00       3.0        3.75         4.04\r"
      "\n\nYOU MISSED IT\r"
      "\n100.0       20.00         5.00        30.00       1.0        2.59        42.05\r"
      "\n\nANG. I.F.= 29.9995    COHESION=    0.00PSF    UNIT WT.= 120.00PCF    S.F.= 2.00\r"
      "\n";
  const std::string bytes = closedBytes();
  // 784 bytes is the byte count of the expected string, including the final LF that close writes.
  EXPECT_EQ(bytes.size(), 784u);
  EXPECT_EQ(bytes, expected);
}

TEST_F(ReportLayoutsTest, KeepsAnEmptyTitleAndABlankProblemNumberAtFullWidth) {
  const ProblemHeader blank = header("    ", "");
  writeTitleLine(*report_, blank);
  writeHeaderBlock(*report_, exampleStamp(), blank);
  const std::string bytes = closedBytes();
  // Title: "0" and 81 blanks; header record 1 ends with four blank columns.
  EXPECT_EQ(bytes.substr(0, 1 + 81 + 1), "\n" + std::string(81, ' ') + "\r");
  // The header block starts at byte 83, after the 1 + 81 + 1 bytes of the title. Its "0" adds the
  // owed LF, and the blank number leaves five blanks after "NO.".
  EXPECT_EQ(bytes.substr(83, 2 + 81 + 1),
            "\n\n14-MAR-08               VANTREL DEPARTMENT OF TRANSPORTATION       PROB. NO.     \r");
}

TEST_F(ReportLayoutsTest, FillsFieldsThatDoNotFitWithAsterisks) {
  writeResultLine(*report_, sign(1200.0f, 3.0f), SignResult{5.0f, 1.9153641f, 25.153551f});
  writeResultLine(*report_, sign(-99.96f, 3.0f), SignResult{-7.4505806e-08f, -2.7318842e-08f, 0.0f});
  writeSoilLine(*report_, SoilParameters{30.0f, 100000.0f, 9999.996f, 99.996f}, kExampleCoefficients);
  writeSoilLine(*report_, SoilParameters{30.0f, -0.001f, 9999.99f, 99.99f}, kExampleCoefficients);
  // Each fit is traced: 1200.0 needs six columns in 5.1, and -99.96 rounds to -100.0, which is too
  // wide for 5.1. The values near zero print 0.00 with no sign. Cohesion 100000 needs nine columns
  // in 8.2. 9999.996 rounds to 10000.00, which is too wide for 7.2, and 99.996 rounds to 100.00,
  // too wide for 5.2. The file starts with no LF because the first record has a blank control and
  // nothing is owed yet.
  EXPECT_EQ(closedBytes(),
            "*****       20.00         5.00        30.00       3.0        1.92        25.15\r"
            "\n*****       20.00         0.00        30.00       3.0        0.00         0.00\r"
            "\n\nANG. I.F.= 29.9995    COHESION=********PSF    UNIT WT.=*******PCF    S.F.=*****\r"
            "\n\nANG. I.F.= 29.9995    COHESION=    0.00PSF    UNIT WT.=9999.99PCF    S.F.=99.99\r"
            "\n");
}

TEST_F(ReportLayoutsTest, SeparatesTwoProblemsByOneEmptyLine) {
  const ProblemHeader first = header("0001", "FIRST");
  const ProblemHeader second = header("0002", "SECOND");
  writeHeaderBlock(*report_, exampleStamp(), first);
  writeTitleLine(*report_, first);
  writeHeadingsLine(*report_);
  writeSoilLine(*report_, kExampleSoil, kExampleCoefficients);
  writeHeaderBlock(*report_, exampleStamp(), second);
  const std::string bytes = closedBytes();
  const std::string soil = "ANG. I.F.= 29.9995    COHESION=    0.00PSF    UNIT WT.= 120.00PCF    S.F.= 2.00";
  const std::size_t at = bytes.find(soil);
  ASSERT_NE(at, std::string::npos);
  // The soil line's CR is followed by its owed LF and the second header's "0" LF, which together
  // leave one empty line.
  EXPECT_EQ(bytes.substr(at + soil.size(), 14), "\r\n\n14-MAR-08  ");
  // Seven records for a problem without signs, the second header's four after.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 7 + 4);
}

}  // namespace

// The line texts are the records the writer writes, carriage control first.
TEST(ReportLineTexts, AreTheRecordsTheWriterWrites) {
  // The blank control of a result record writes no byte in the file, which is why the file's
  // result lines start with "100.0".
  EXPECT_EQ(resultLineText(sign(100.0f, 3.0f), SignResult{5.0f, 1.9153641f, 25.153551f}),
            " 100.0       20.00         5.00        30.00       3.0        1.92        25.15");
  // Column 1 is the control, and the area's 5.1 field fills columns 2 to 6 with asterisks.
  EXPECT_EQ(resultLineText(sign(1200.0f, 3.0f), SignResult{5.0f, 1.9153641f, 25.153551f}).substr(0, 7), " ***** ");
  EXPECT_EQ(failureLineText(), "0YOU MISSED IT");
  EXPECT_EQ(soilLineText(kExampleSoil, kExampleCoefficients),
            "0ANG. I.F.= 29.9995    COHESION=    0.00PSF    UNIT WT.= 120.00PCF    S.F.= 2.00");
}
