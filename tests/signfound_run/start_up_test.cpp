// Start-up pieces that the end-to-end runs cannot show until the deck driver
// writes records: an existing report that refuses writing opens for reading
// only, and its first record is then refused with 47.
#include "signfound_run/start_up.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/run_error.h"

namespace {

// Root passes every permission check: the refusal needs another user.
void dropPrivileges() {
  if (geteuid() != 0) return;
  if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
    _exit(90);
}

}  // namespace

TEST(StartUpDeathTest, ReadOnlyReportRefusesItsFirstRecord) {
  char folder[] = "/tmp/signfound-readonly-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  chmod(folder, 0755);
  std::string path = std::string(folder) + "/old.rpt";
  std::ofstream(path) << "OLD";
  chmod(path.c_str(), 0444);
  EXPECT_EXIT(
      {
        dropPrivileges();
        ReportWriter* report = openReport(path, true);
        try {
          report->writeRecord(" FIRST RECORD");
        } catch (const RunFailure& failure) {
          _exit(failure.error().number == 47 && failure.error().unit == 6 && failure.error().fileName == path ? 47
                                                                                                              : 1);
        }
        _exit(0);
      },
      testing::ExitedWithCode(47), "");
  std::ifstream stream(path);
  std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "OLD");
  unlink(path.c_str());
  rmdir(folder);
}
