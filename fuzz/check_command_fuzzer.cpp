// The checker's outer layer in process: any command line over a folder of
// decks, links and outputs, with standard input and output set to any of
// them, run through runSignfoundCheck.
//
// Input: byte 0 picks standard input (a deck, a link to it, an empty file,
// /dev/null), byte 1 standard output (/dev/null, a deck appended to, the
// output file, another deck truncated); every later byte picks one word of
// the command line from kWords (options, decks, links, "-", /dev/stdin,
// /proc/self/fd/N, a folder, a missing name, a dangling link, the same file
// under two names).
//
// Checked for every command line: the status is 0 to 3; no file read as a
// deck changes, by whatever name it was read; with status 3 no file changes
// but the one standard output was sent to; with a lower status only the file
// of -o and standard output's may change; no file is left behind (no
// temporary file beside an output, and the fuzzer runs in the scratch folder,
// so that a relative name lands there too); no descriptor outlives the run.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "check_run/check_options.h"
#include "check_run/check_program.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "WRONG RESULT: %s\n", what.c_str());
  std::abort();
}

const std::string kFirstDeck =
    "*K710007OVERHEAD SIGN SUPPORTS\n"
    "     30      0.0   120.0   2.0\n"
    "100.0  20.00   5.00   30.00   3.0   0.00\n"
    "99999\n";
const std::string kSecondDeck =
    "*K710008\x1b[31mSECOND\n"
    "   30.0      0.0   120.0   2.0\n"
    "  100  20.00   5.00   30.00   3.0   0.00\n";
const std::string kOldOutput = "an earlier run's output\n";

// The folder every input runs in: made once, its files written afresh for
// every input, removed when the fuzzer ends.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    char pattern[] = "/tmp/check-command-fuzz-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    path = pattern;
    // Run in it: a word taken as the file of -o ("-o --format=html") is a
    // name relative to the working folder, and must land where the check
    // below sees it, never beside the fuzzer.
    if (::chdir(path.c_str()) != 0) std::abort();
  }
  ~ScratchFolder() {
    if (DIR* dir = ::opendir(path.c_str())) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") ::unlink((path + "/" + name).c_str());
      }
      ::closedir(dir);
    }
    ::rmdir((path + "/sub").c_str());
    ::rmdir(path.c_str());
  }
};

const std::string& folder() {
  static const ScratchFolder scratch;
  return scratch.path;
}

std::string at(const std::string& name) { return folder() + "/" + name; }

// The regular files and what they hold at the start of every input.
const std::map<std::string, std::string>& startingFiles() {
  static const std::map<std::string, std::string> files = {
      {"d1.dat", kFirstDeck}, {"d2.dat", kSecondDeck}, {"empty.dat", ""}, {"out.txt", kOldOutput}};
  return files;
}
const std::set<std::string> kNames = {"d1.dat", "d2.dat", "empty.dat", "out.txt", "link1.dat", "link-out",
                                      "dangling", "sub"};

void writeFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(fd);
}

std::optional<std::string> readFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char block[4096];
  for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, static_cast<size_t>(got));
  ::close(fd);
  return bytes;
}

std::set<std::string> namesInFolder() {
  std::set<std::string> names;
  DIR* dir = ::opendir(folder().c_str());
  if (dir == nullptr) std::abort();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  ::closedir(dir);
  return names;
}

void resetFolder() {
  for (const std::string& name : namesInFolder())
    if (name != "sub") ::unlink(at(name).c_str());
  ::mkdir(at("sub").c_str(), 0755);
  for (const auto& [name, bytes] : startingFiles()) writeFile(at(name), bytes);
  if (::symlink("d1.dat", at("link1.dat").c_str()) != 0 || ::symlink("out.txt", at("link-out").c_str()) != 0 ||
      ::symlink("gone.dat", at("dangling").c_str()) != 0)
    std::abort();
}

// The words a command line is made of.
std::vector<std::string> words() {
  return {"-",
          "--",
          "-o",
          "--output",
          "--format=text",
          "--format=csv",
          "--format=json",
          "--format=html",
          "--format",
          "csv",
          "--cards",
          "--help",
          "--version",
          at("d1.dat"),
          at("d2.dat"),
          at("empty.dat"),
          at("link1.dat"),
          at("out.txt"),
          at("link-out"),
          at("dangling"),
          at("sub"),
          at("missing.dat"),
          at("sub/../d2.dat"),
          at("./d1.dat"),
          at("nowhere/out.txt"),
          "/dev/stdin",
          "/dev/stdout",
          "/proc/self/fd/0",
          "/proc/self/fd/1",
          "/dev/null",
          "-o" + at("d1.dat"),
          "--output=" + at("d2.dat"),
          "-o-",
          "--output=" + at("out.txt"),
          "",
          "--bogus",
          "--compare"};
}

struct Identity {
  dev_t device;
  ino_t inode;
  bool operator<(const Identity& other) const {
    return device != other.device ? device < other.device : inode < other.inode;
  }
};

std::optional<Identity> identityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Identity{info.st_dev, info.st_ino};
}

std::optional<Identity> identityOf(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return Identity{info.st_dev, info.st_ino};
}

int lowestFreeDescriptor() {
  const int fd = ::dup(0);
  if (fd < 0) std::abort();
  ::close(fd);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const std::vector<std::string> kWords = words();
  static const int savedIn = ::dup(STDIN_FILENO), savedOut = ::dup(STDOUT_FILENO), savedErr = ::dup(STDERR_FILENO);
  resetFolder();
  const int freeDescriptor = lowestFreeDescriptor();

  const std::string inputs[] = {at("d1.dat"), at("link1.dat"), at("empty.dat"), "/dev/null"};
  const int in = ::open(inputs[data[0] % 4].c_str(), O_RDONLY | O_CLOEXEC);
  struct Output {
    std::string path;
    int flags;
  };
  const Output outputs[] = {{"/dev/null", O_WRONLY},
                            {at("d1.dat"), O_WRONLY | O_APPEND},
                            {at("out.txt"), O_WRONLY | O_TRUNC},
                            {at("d2.dat"), O_WRONLY | O_TRUNC}};
  const Output& outputChoice = outputs[data[1] % 4];
  const int out = ::open(outputChoice.path.c_str(), outputChoice.flags | O_CLOEXEC);
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (in < 0 || out < 0 || quiet < 0) std::abort();

  std::vector<std::string> arguments = {"signfound-check"};
  for (size_t i = 2; i < size && arguments.size() < 10; ++i) arguments.push_back(kWords[data[i] % kWords.size()]);
  std::vector<char*> argv;
  for (std::string& word : arguments) argv.push_back(word.data());
  argv.push_back(nullptr);

  // What each file holds and is before the run: which of them are decks.
  std::map<std::string, std::string> before;
  for (const auto& [name, bytes] : startingFiles()) before[name] = *readFile(at(name));
  std::map<Identity, std::string> nameOfFile;
  for (const auto& [name, bytes] : startingFiles()) nameOfFile[*identityOf(at(name))] = name;
  // The run's standard streams are named as ours are not.
  const auto identityNamed = [&](const std::string& name) {
    if (name == "-" || name == "/dev/stdin" || name == "/proc/self/fd/0") return identityOf(in);
    if (name == "/dev/stdout" || name == "/proc/self/fd/1") return identityOf(out);
    return identityOf(name);
  };
  const ParsedOptions parsed = parseCheckOptions(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
  std::set<std::string> decks;
  std::set<std::string> mayChange;
  // --help and --version read no deck: what they print may go anywhere.
  if (parsed.error.empty() && !parsed.options.help && !parsed.options.version) {
    for (const std::string& deck : parsed.options.decks) {
      const std::optional<Identity> identity = identityNamed(deck);
      if (identity && nameOfFile.count(*identity)) decks.insert(nameOfFile[*identity]);
    }
    const std::string& target = parsed.options.outputPath;
    if (!target.empty() && target != "-") {
      if (const std::optional<Identity> identity = identityNamed(target); identity && nameOfFile.count(*identity))
        mayChange.insert(nameOfFile[*identity]);
    }
  }
  if (const std::optional<Identity> identity = identityOf(out); identity && nameOfFile.count(*identity))
    mayChange.insert(nameOfFile[*identity]);
  const std::string outName = nameOfFile.count(*identityOf(out)) ? nameOfFile[*identityOf(out)] : "";

  ::dup2(in, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(quiet, STDERR_FILENO);
  const int status = runSignfoundCheck(static_cast<int>(arguments.size()), argv.data());
  std::fflush(stdout);
  ::dup2(savedIn, STDIN_FILENO);
  ::dup2(savedOut, STDOUT_FILENO);
  ::dup2(savedErr, STDERR_FILENO);
  ::close(in);
  ::close(out);
  ::close(quiet);
  if (const int now = lowestFreeDescriptor(); now != freeDescriptor)
    fail("a descriptor leaked: the lowest free one went from " + std::to_string(freeDescriptor) + " to " +
         std::to_string(now));

  if (status < 0 || status > 3) fail("status " + std::to_string(status));
  // A run's trouble, after which no output may stand: 3, or diff's 2 for a
  // comparison (whose 1 is a result moved, written whole).
  const int trouble = parsed.options.compare ? 2 : 3;
  for (const std::string& deck : decks)
    if (readFile(at(deck)) != before[deck]) fail(deck + ", read as a deck, changed");
  for (const auto& [name, bytes] : before) {
    const bool allowed = name == outName || (status < trouble && mayChange.count(name) > 0);
    if (!allowed && readFile(at(name)) != bytes) fail(name + " changed (status " + std::to_string(status) + ")");
  }
  // A new output file may appear, once it is whole.
  std::set<std::string> expected = kNames;
  if (parsed.error.empty() && !parsed.options.help && !parsed.options.version && status < trouble) {
    const std::string& output = parsed.options.outputPath;
    std::string name;
    if (output.starts_with(folder() + "/") && output.find('/', folder().size() + 1) == std::string::npos)
      name = output.substr(folder().size() + 1);
    else if (!output.empty() && output != "-" && output.find('/') == std::string::npos)
      name = output;  // a name in the working folder, the scratch folder
    // An output onto the dangling link is written where the link points: the
    // link stays a link.
    if (!name.empty()) expected.insert(name == "dangling" ? "gone.dat" : name);
  }
  if (std::set<std::string> names = namesInFolder(); names != expected) {
    std::string listed;
    for (const std::string& name : names) listed += " " + name;
    fail("the folder holds" + listed);
  }
  return 0;
}
