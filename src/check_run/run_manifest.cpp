/*
 * Builds the run's manifest as JSON by hand. manifestJson writes the run's fields in a fixed key
 * order, then one object per deck through deckObject, with key() writing each quoted name and its
 * colon.
 */
#include "check_run/run_manifest.h"

#include "base/shell_words.h"
#include "base/text_forms.h"
#include "check/check_sink.h"
#include "check/table_sinks.h"

namespace {

void key(std::string& out, std::string_view name) {
  appendJsonString(out, name);
  out += ':';
}

void deckObject(std::string& out, const ManifestDeck& deck) {
  out += '{';
  key(out, "deck");
  appendJsonString(out, shownDeckName(deck.name));
  out += ',';
  key(out, "file");
  // Standard input has no file name, so its "file" is an empty string.
  appendJsonString(out, deck.name == "-" ? std::string_view() : fileNameOf(deck.name));
  out += ',';
  key(out, "size");
  // A deck never read keeps size -1 and gets null, while a size of 1200 is written as 1200; an
  // empty sha256 likewise becomes null.
  out += deck.size < 0 ? std::string("null") : std::to_string(deck.size);
  out += ',';
  key(out, "sha256");
  if (deck.sha256.empty())
    out += "null";
  else
    appendJsonString(out, deck.sha256);
  out += ',';
  key(out, "status");
  // The status is a bare number, not a string.
  out += std::to_string(deck.status);
  out += '}';
}

}  // namespace

std::string manifestJson(const RunManifest& manifest) {
  std::string out = "{";
  key(out, "program");
  appendJsonString(out, "signfound-check");
  out += ',';
  key(out, "version");
  appendJsonString(out, manifest.version);
  out += ',';
  key(out, "made");
  appendJsonString(out, manifest.madeAt);
  out += ',';
  key(out, "format");
  appendJsonString(out, manifest.format);
  out += ',';
  key(out, "command");
  appendJsonString(out, manifest.command);
  out += ',';
  key(out, "decks");
  out += '[';
  for (size_t i = 0; i < manifest.decks.size(); ++i) {
    if (i > 0) out += ',';
    deckObject(out, manifest.decks[i]);
  }
  out += "]}\n";
  return out;
}
