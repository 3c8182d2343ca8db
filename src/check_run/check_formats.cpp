/*
 * Maps each output format's name to a line of help text and a factory that builds the CheckSink
 * for a run. The table is fixed at four entries. Lookup is by exact name. The text and html
 * factories write only to the main stream. The csv and json factories also get the diagnostics
 * stream.
 */
#include "check_run/check_formats.h"

#include <array>
#include <string>

#include "check/diagnostics_sink.h"
#include "sheet/html_sink.h"
#include "check/table_sinks.h"
#include "check_run/check_options.h"

namespace {

using Stamp = RunStampText;

// The order of the entries is the order that checkFormats and checkFormatNames show.
const std::array<CheckFormatEntry, 4> kFormats = {{
    {"text", "diagnostics, one a line: DECK:LINE:COLUMN: error|warning|note: message",
     [](OutputStream& out, OutputStream&, const CheckOptions& options, const Stamp&) -> std::unique_ptr<CheckSink> {
       return std::make_unique<DiagnosticsSink>(out, options.listCards);
     }},
    {"csv", "one row per sign card (RFC 4180, a header row)",
     [](OutputStream& out, OutputStream& diagnostics, const CheckOptions&, const Stamp&) -> std::unique_ptr<CheckSink> {
       // The diagnostics stream lets a table that ends early be told apart from a whole one.
       return std::make_unique<TableSink>(out, TableFormat::Csv, &diagnostics);
     }},
    {"json", "one JSON object per sign card, one a line",
     [](OutputStream& out, OutputStream& diagnostics, const CheckOptions&, const Stamp&) -> std::unique_ptr<CheckSink> {
       return std::make_unique<TableSink>(out, TableFormat::Json, &diagnostics);
     }},
    {"html", "a calculation sheet to review on screen and print",
     [](OutputStream& out, OutputStream&, const CheckOptions& options, const Stamp& stamp) -> std::unique_ptr<CheckSink> {
       return std::make_unique<HtmlSink>(out, SheetStamp{stamp.version, stamp.madeAt, sheetCommand(options),
                                                    options.deckPaths}, options.listCards,
                                         options.titleBlock, options.buildStep, options.lines);
     }},
}};

}  // namespace

std::span<const CheckFormatEntry> checkFormats() { return kFormats; }

// The comparison is exact and case-sensitive. An unknown name gives nullptr, and the caller
// reports it.
const CheckFormatEntry* findCheckFormat(std::string_view name) {
  for (const CheckFormatEntry& entry : kFormats)
    if (entry.name == name) return &entry;
  return nullptr;
}

std::string checkFormatNames() {
  std::string names;
  for (size_t i = 0; i < kFormats.size(); ++i) {
    // For four names this gives "text, csv, json or html": ", " before the second and third, and "
    // or " before the last.
    if (i > 0) names += i + 1 == kFormats.size() ? " or " : ", ";
    names += kFormats[i].name;
  }
  return names;
}
