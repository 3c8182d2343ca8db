// --manifest=FILE as a user of the tables meets it: one JSON object that
// names each deck as the rows do, with its size, SHA-256 and status, and a
// command that writes the same rows again, for hostile file names, several
// decks and standard input; the rows left as they are; and the files it
// must never be.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "check_runs.h"
#include "program_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kCleanDeck =
    "*K710001GUIDE SIGN\n"
    "   30.0      0.0   120.0   2.0\n"
    "100.0  20.00   5.00   30.00   3.0   4.00\n"
    "99999\n";
const std::string kWarningDeck =
    "*K710007OVERHEAD SIGN SUPPORTS\n"
    "     30      0.0   120.0   2.0\n"
    "100.0  20.00   5.00   30.00   3.0   0.00\n"
    "99999\n";

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The JSON strings after each "key": in `json`, decoded to the bytes they
// stand for (the output's \uXXXX below 256 and its UTF-8 of Latin-1 bytes).
std::vector<std::string> stringsOf(const std::string& json, const std::string& key) {
  std::vector<std::string> values;
  const std::string opening = "\"" + key + "\":\"";
  for (size_t at = 0; (at = json.find(opening, at)) != std::string::npos;) {
    std::string value;
    for (at += opening.size(); at < json.size() && json[at] != '"'; ++at) {
      const auto byte = static_cast<unsigned char>(json[at]);
      if (json[at] == '\\' && json[at + 1] == 'u') {
        value += static_cast<char>(std::strtol(json.substr(at + 2, 4).c_str(), nullptr, 16));
        at += 5;
      } else if (json[at] == '\\') {
        value += json[++at];
      } else if (byte >= 0xC0) {
        value += static_cast<char>(((byte & 0x03) << 6) | (static_cast<unsigned char>(json[++at]) & 0x3F));
      } else {
        value += json[at];
      }
    }
    values.push_back(value);
  }
  return values;
}

TEST(CheckManifest, NamesEveryDeckAsTheRowsDoAndItsCommandWritesTheRowsAgain) {
  TempFolder folder;
  // A quote, a command substitution, a line feed, a Latin-1 byte, a
  // backslash and a leading dash in the names.
  const std::vector<std::string> names = {"a \"b\"$(touch pwned).dat", "new\nline.dat", "\xE9t\xE9\\x.dat",
                                          "-lead.dat"};
  std::vector<std::string> contents;
  for (size_t i = 0; i < names.size(); ++i) {
    contents.push_back(i % 2 == 0 ? kCleanDeck : kWarningDeck);
    folder.write(names[i], contents.back());
  }
  for (const std::string format : {"json", "csv"}) {
    SCOPED_TRACE(format);
    std::vector<std::string> arguments = {"--format=" + format, "--manifest=m.json", "-o", "rows", "--"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    arguments.push_back("-");
    const ProgramResult run = check(folder, arguments, kWarningDeck);
    ASSERT_EQ(run.status, 1) << run.err;
    const std::string manifest = readFile(folder.path() + "/m.json");
    std::vector<std::string> expected = names;
    expected.push_back("<stdin>");
    EXPECT_EQ(stringsOf(manifest, "deck"), expected);
    std::vector<std::string> hashes;
    for (const std::string& deck : contents) hashes.push_back(sha256Hex(deck));
    hashes.push_back(sha256Hex(kWarningDeck));
    EXPECT_EQ(stringsOf(manifest, "sha256"), hashes);
    EXPECT_NE(manifest.find("\"size\":" + std::to_string(kWarningDeck.size()) + ",\"sha256\""), std::string::npos);
    EXPECT_NE(manifest.find("\"status\":0}"), std::string::npos);
    EXPECT_NE(manifest.find("\"status\":1}"), std::string::npos);
    EXPECT_EQ(manifest.back(), '\n');
    EXPECT_EQ(manifest.find('\n'), manifest.size() - 1) << "one object on one line";
    // The rows as a run without --manifest writes them.
    arguments.erase(arguments.begin() + 1);
    arguments[2] = "plain";
    ASSERT_EQ(check(folder, arguments, kWarningDeck).status, 1);
    EXPECT_EQ(readFile(folder.path() + "/rows"), readFile(folder.path() + "/plain"));
    // The manifest's command, run by a shell, writes the same rows.
    const std::vector<std::string> command = stringsOf(manifest, "command");
    ASSERT_EQ(command.size(), 1u);
    ProgramOptions shell;
    shell.program = "/bin/sh";
    shell.workDir = folder.path();
    shell.arguments = {"-c", "PATH=" + fs::path(SIGNFOUND_CHECK_EXE).parent_path().string() + ":$PATH; " + command[0]};
    const ProgramResult again = runProgram(kWarningDeck, shell);
    EXPECT_EQ(again.status, 1) << again.err;
    EXPECT_EQ(again.out, readFile(folder.path() + "/rows"));
    EXPECT_FALSE(fs::exists(folder.path() + "/pwned"));
  }
}

TEST(CheckManifest, NeverTheOutputOrADeckAndLeftAsItWasWhenADeckIsNotRead) {
  TempFolder folder;
  folder.write("d.dat", kCleanDeck);
  folder.write("m.json", "before");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"--manifest=-", "d.dat"}, 3, "not standard output"},
      {{"--manifest=d.dat", "d.dat"}, 3, "is also a deck"},
      {{"--manifest=o.txt", "-o", "./o.txt", "d.dat"}, 3, "is also the output"},
      {{"--manifest=m.json", "--format=json", "d.dat", "missing.dat"}, 3, "left as it was"},
      {{"--compare", "--manifest=m.json", "d.dat", "d.dat"}, 2, "not a comparison"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = check(folder, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  EXPECT_EQ(readFile(folder.path() + "/d.dat"), kCleanDeck);
  EXPECT_EQ(readFile(folder.path() + "/m.json"), "before");
  EXPECT_FALSE(fs::exists(folder.path() + "/o.txt"));
}

}  // namespace
