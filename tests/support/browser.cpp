/*
 * Runs headless Chromium on a local HTML file and hands back what it produced: dumpDom returns the
 * page's DOM from standard output, and printToPdf has the browser write a PDF. Each run gets a
 * fresh TempFolder as its profile and a 300-second limit.
 */
#include "browser.h"

#include <gtest/gtest.h>

CommandResult runBrowser(const std::vector<std::string>& arguments, const std::string& htmlPath) {
  TempFolder profile;
  std::vector<std::string> argv{CHROMIUM_EXE,
                                "--headless",
                                "--no-sandbox",
                                "--disable-gpu",
                                "--disable-quic",
                                "--no-first-run",
                                "--disable-background-networking",
                                "--disable-component-update",
                                "--disable-sync",
                                "--disable-extensions",
                                "--disable-dev-shm-usage",
                                // No name resolves: nothing can be fetched, even by mistake.
                                "--host-resolver-rules=MAP * ~NOTFOUND",
                                "--user-data-dir=" + profile.path()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back("file://" + htmlPath);
  CommandOptions options;
  // A printed sheet of many pages on a loaded two-core machine: minutes.
  options.timeLimit = std::chrono::seconds(300);
  const CommandResult result = runCommand(argv, options);
  // These are EXPECT rather than ASSERT checks: a failed or overdue run marks the test failed, but
  // its result is still returned to the caller.
  EXPECT_FALSE(result.timedOut) << "the browser did not finish in time on " << htmlPath;
  EXPECT_TRUE(result.exited && result.status == 0) << "the browser failed on " << htmlPath << ":\n" << result.err;
  return result;
}

std::string dumpDom(const std::string& htmlPath) { return runBrowser({"--dump-dom"}, htmlPath).out; }

void printToPdf(const std::string& htmlPath, const std::string& pdfPath) {
  runBrowser({"--no-pdf-header-footer", "--print-to-pdf=" + pdfPath}, htmlPath);
}
