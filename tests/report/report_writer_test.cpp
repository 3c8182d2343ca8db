/*
 * Checks ReportWriter, which turns records whose first column is carriage control into file bytes.
 * Each record's text is written with a CR at once, and its LF is owed: the next record writes it
 * unless that record overprints ("+") or starts a page ("1", which writes FF instead), a "0" adds
 * one more LF, and close writes the last one. The fixture works in a fresh temporary directory,
 * with helpers to create a new file or open an existing one with content. Failures surface as
 * RunFailure carrying an error number, the report unit and the path, which expectRunError checks.
 * /dev/full and a lowered file-size limit stand in for real write failures.
 */
#include "report/report_writer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/logical_unit.h"
#include "base/run_error.h"

namespace {

namespace fs = std::filesystem;

class ReportWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "report-writer-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "REPORT.OUT").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // O_EXCL fails on an existing file, which is why bytesOf removes the file before each case.
  int createNew() const { return ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644); }
  int openExisting(const std::string& content) const {
    std::ofstream(path_, std::ios::binary) << content;
    // No O_TRUNC is used, so the old bytes stay in place until the writer writes over or cuts
    // them.
    return ::open(path_.c_str(), O_RDWR);
  }
  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Writes the records to a new report, closes it and returns its bytes.
  std::string bytesOf(const std::vector<std::string>& records) {
    fs::remove(path_);
    ReportWriter report(createNew(), path_, false);
    for (const std::string& record : records) report.writeRecord(record);
    report.close();
    return contents();
  }

  fs::path dir_;
  std::string path_;
};

// Expects `action` to raise `number` on the report unit with the report path.
template <class Action>
void expectRunError(Action action, int number, const std::string& path) {
  try {
    // An exception other than RunFailure is not caught here and fails the test on its own.
    action();
    ADD_FAILURE() << "no error raised, expected " << number;
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.error().number, number);
    EXPECT_EQ(failure.error().unit, unit::kReport);
    EXPECT_EQ(failure.error().fileName, path);
  }
}

TEST_F(ReportWriterTest, TranslatesCarriageControlIntoBytes) {
  struct Case {
    std::vector<std::string> records;
    std::string bytes;
  };
  const Case cases[] = {
      {{"0AB", " CD"}, "\nAB\r\nCD\r\n"},
      {{" A", "1B"}, "A\r\fB\r\n"},  // no LF between the CR and the FF
      {{"1A", "1B"}, "\fA\r\fB\r\n"},
      {{" A", "+B"}, "A\rB\r\n"},  // overprint: no LF at all
      {{"+A"}, "A\r\n"},
      {{"0A"}, "\nA\r\n"},  // a first "0" record begins the file with LF
      {{"0A", "0B"}, "\nA\r\n\nB\r\n"},
      // Empty and one-column records; any other character acts as a blank.
      {{"", "XY", "1", "0"}, "\r\nY\r\f\r\n\n\r\n"},
      {{" ", "  "}, "\r\n \r\n"},
  };
  // In the third-from-last case, "" → CR, "XY" → LF "Y" CR (X counts as blank), "1" → FF CR, "0" →
  // LF LF CR, and close adds LF, which gives "\r\nY\r\f\r\n\n\r\n".
  for (const Case& c : cases) EXPECT_EQ(bytesOf(c.records), c.bytes);
}

TEST_F(ReportWriterTest, PutsEachRecordInTheFileWhenItIsWritten) {
  ReportWriter report(createNew(), path_, false);
  report.writeRecord("0FIRST");
  // The CR is already in the file after writeRecord, but the LF is held back until the next record
  // or close.
  EXPECT_EQ(contents(), "\nFIRST\r");
  report.writeRecord(" SECOND  ");
  EXPECT_EQ(contents(), "\nFIRST\r\nSECOND  \r");
  report.close();
  EXPECT_EQ(contents(), "\nFIRST\r\nSECOND  \r\n");
  report.close();  // a second close does nothing
  EXPECT_EQ(contents(), "\nFIRST\r\nSECOND  \r\n");
}

TEST_F(ReportWriterTest, WritesRecordsBuiltFromALayout) {
  const LayoutElement layout[] = {literal("0"), textField(3), recordBreak(), literal(" "), fixedField(6, 2), skip(4)};
  const FieldValue values[] = {FieldValue::ofText("AB"), FieldValue::ofNumber(-2.345f)};
  ReportWriter report(createNew(), path_, false);
  report.writeLayout(RecordLayout{layout}, values);
  report.close();
  // -2.345f at 6.2 reads " -2.35". The trailing skip(4) adds no columns, and the first record's
  // "0" writes one LF because nothing is owed.
  EXPECT_EQ(contents(), "\n AB\r\n -2.35\r\n");
}

TEST_F(ReportWriterTest, LeavesAReportWithoutRecordsAsItWasOpened) {
  {
    ReportWriter report(createNew(), path_, false);
    report.close();
  }
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(contents(), "");

  ReportWriter report(openExisting("OLD REPORT\r\n"), path_, false);
  report.close();
  // Close writes nothing when no record was written, so the old content stays, including its own
  // CR LF.
  EXPECT_EQ(contents(), "OLD REPORT\r\n");
}

TEST_F(ReportWriterTest, CutsALongerExistingFileAfterTheFirstRecord) {
  ReportWriter report(openExisting(std::string(500, 'x')), path_, false);
  report.writeRecord(" NEW");
  // Once the first record is written, the 500 old bytes are gone and only "NEW\r" remains.
  EXPECT_EQ(contents(), "NEW\r");
  report.writeRecord(" MORE");
  report.close();
  EXPECT_EQ(contents(), "NEW\r\nMORE\r\n");
}

TEST_F(ReportWriterTest, RaisesWriteToReadOnlyWithoutTouchingTheFile) {
  openExisting("KEEP");
  // The fd can only read, and the final true marks the report read-only. writeRecord then raises
  // the read-only error before writing anything, and close still succeeds.
  ReportWriter report(::open(path_.c_str(), O_RDONLY), path_, true);
  expectRunError([&] { report.writeRecord("0DATE"); }, err::kWriteReadOnly, path_);
  report.close();
  EXPECT_EQ(contents(), "KEEP");
}

TEST(ReportWriterFailure, RaisesWriteErrorWhenTheDeviceIsFull) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  ReportWriter report(fd, "/dev/full", false);
  expectRunError([&] { report.writeRecord(" LINE"); }, err::kWriteError, "/dev/full");
  report.close();  // nothing owed, so nothing more to write
}

TEST_F(ReportWriterTest, RaisesWriteErrorAfterClose) {
  ReportWriter report(createNew(), path_, false);
  report.writeRecord(" A");
  report.close();
  // The file keeps only the bytes written before close, including the LF that close wrote.
  expectRunError([&] { report.writeRecord(" B"); }, err::kWriteError, path_);
  EXPECT_EQ(contents(), "A\r\n");
}

// Lowers the file-size limit for one test, so that the file system refuses
// bytes beyond it (EFBIG instead of the SIGXFSZ signal).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The old handler and limit are saved so that the destructor can restore both. Only rlim_cur
    // is lowered, so the hard limit is unchanged.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit lowered = previous_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

TEST_F(ReportWriterTest, RaisesWriteErrorForARecordThatOnlyPartlyFits) {
  ReportWriter report(createNew(), path_, false);
  {
    FileSizeLimit limit(8);
    report.writeRecord(" ABC");                                        // 4 bytes
    // The second record owes LF plus "DEFGHI" plus CR, eight bytes, and only bytes 5 to 8 of the
    // file are still allowed.
    expectRunError([&] { report.writeRecord(" DEFGHI"); }, err::kWriteError, path_);  // 8 bytes, 4 fit
  }
  // The record before the failure stays whole.
  EXPECT_EQ(contents().substr(0, 4), "ABC\r");
}

TEST_F(ReportWriterTest, RaisesCloseErrorWhenTheOwedLineFeedCannotBeWritten) {
  ReportWriter report(createNew(), path_, false);
  FileSizeLimit limit(4);
  // The owed LF would be byte 5, past the limit, so close must fail with the close error.
  report.writeRecord(" ABC");  // exactly up to the limit
  expectRunError([&] { report.close(); }, err::kCloseError, path_);
  // After the failed close, a write raises the write error rather than reaching the file.
  expectRunError([&] { report.writeRecord(" X"); }, err::kWriteError, path_);  // the file is closed all the same
  EXPECT_EQ(contents(), "ABC\r");
}

}  // namespace
