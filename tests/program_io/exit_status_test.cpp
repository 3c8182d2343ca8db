// The tools' exit statuses, one set for both: each manual page gives the
// same four, in the same order, as the code has them.
#include "program_io/exit_status.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The statuses the EXIT STATUS section of a manual page lists (".It N").
std::vector<int> documentedStatuses(const std::string& page) {
  std::ifstream in(std::string(SIGNFOUND_SOURCE_DIR) + "/docs/" + page);
  std::vector<int> statuses;
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    if (line.rfind(".Sh ", 0) == 0) inSection = line == ".Sh EXIT STATUS";
    if (inSection && line.rfind(".It ", 0) == 0) statuses.push_back(std::stoi(line.substr(4)));
  }
  return statuses;
}

TEST(ExitStatus, BothManualPagesGiveTheToolsStatuses) {
  const std::vector<int> statuses = {tool_exit::kClean, tool_exit::kWarnings, tool_exit::kErrors,
                                     tool_exit::kUnreadable};
  EXPECT_EQ(statuses, (std::vector<int>{0, 1, 2, 3}));
  for (const char* page : {"signfound-check.1", "signfound-deck.1"}) EXPECT_EQ(documentedStatuses(page), statuses) << page;
}

}  // namespace
