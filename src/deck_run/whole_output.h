// The deck the run writes, made whole before anyone sees it: it goes to a
// temporary file, which is renamed over the named output, or copied to
// standard output or a device, only when the run has written all of it and
// found no error. An output that is one of the inputs is refused.
//
// The same rules hold for signfound-check's output; this is the deck writer's
// own copy until both share one.
#pragma once

#include <sys/stat.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "keying/keying_report.h"

// Thrown when the temporary file cannot take the bytes.
class DeckOutputFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Returns why writing to `path` (empty: standard output) would write over one
// of the inputs (their fstat), or an empty text.
std::string outputOverInput(const std::string& path, const std::vector<struct stat>& inputs);

class WholeOutput : public DeckText {
 public:
  WholeOutput() = default;
  ~WholeOutput() override;
  WholeOutput(const WholeOutput&) = delete;
  WholeOutput& operator=(const WholeOutput&) = delete;

  // Makes the temporary file for `path` (empty: standard output). Returns
  // what went wrong, or an empty text.
  std::string open(const std::string& path);
  // Throws DeckOutputFailure.
  void write(std::string_view bytes) override;
  // Puts the output in place. Returns what went wrong, or an empty text;
  // on failure the named output is left as it was.
  std::string commit();
  // Drops the temporary file; the named output is left as it was.
  void abandon();

 private:
  void flush();

  std::string target_;     // the output file, links followed; empty: standard output
  std::string temporary_;  // named temporary file beside the target; empty: unnamed spool
  int fd_ = -1;
  bool renamed_ = false;   // committed by a rename (else by a copy)
  std::string buffer_;
};
