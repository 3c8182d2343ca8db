#include "signfound_run/file_names.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "base/blanks.h"

namespace {

// Returns the working directory, or an empty text when it cannot be named
// (removed, or unreachable): the name then stays relative and opening it
// reports what the system says.
std::string workingDirectory() {
  std::unique_ptr<char, decltype(&std::free)> path(getcwd(nullptr, 0), &std::free);
  return path ? std::string(path.get()) : std::string();
}

}  // namespace

std::string absoluteFileName(std::string_view typed, std::string_view workingDirectory) {
  std::string_view name = trimmed(typed);
  if (name.empty() || name.front() == '/' || workingDirectory.empty()) return std::string(name);
  std::string path(workingDirectory);
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string absoluteFileName(std::string_view typed) {
  std::string_view name = trimmed(typed);
  if (name.empty() || name.front() == '/') return std::string(name);
  return absoluteFileName(name, workingDirectory());
}
