// The output formats of signfound-check, one row each: the name after
// --format=, its line in the usage text, and the sink that writes it. A new
// format is a sink and a row here.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "check/check_sink.h"
#include "base/output_stream.h"

struct CheckOptions;

// What a sink may be made with besides the options: the version and the
// time of the run, which the run layer gives.
struct RunStampText {
  std::string_view version;
  std::string_view madeAt;
};

struct CheckFormatEntry {
  std::string_view name;
  std::string_view help;  // after "--format=NAME", one line
  // `diagnostics` takes what a table format says beside its rows (standard
  // error), so that a deck without rows or a stop is never silent.
  std::unique_ptr<CheckSink> (*makeSink)(OutputStream& out, OutputStream& diagnostics, const CheckOptions& options,
                                         const RunStampText& stamp);
};

std::span<const CheckFormatEntry> checkFormats();

// The format named `name`, or null.
const CheckFormatEntry* findCheckFormat(std::string_view name);

// "text, csv, json or html", for messages.
std::string checkFormatNames();
