// The manifest of a run (--manifest=FILE): one JSON object that ties an
// output to the decks it was made from (name, size, SHA-256, status), the
// version and the command that writes it again, apart from the output, so
// that the rows of the tables stay as they are.
#pragma once

#include <string>
#include <vector>

struct ManifestDeck {
  std::string name;    // as given on the command line; "-" for standard input
  long long size = -1;  // bytes; -1 when not read
  std::string sha256;  // of the bytes read, hexadecimal; empty when not read
  int status = 0;      // the run's exit status for this deck alone
};

struct RunManifest {
  std::string version;
  std::string madeAt;
  std::string format;
  std::string command;
  std::vector<ManifestDeck> decks;
};

// The manifest as one JSON object on one line, ended by a line feed. Each
// deck is named as the rows of the output name it (<stdin> for standard
// input), with its file name beside.
std::string manifestJson(const RunManifest& manifest);
