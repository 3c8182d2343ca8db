// The browser the sheet is tested in: Chromium, headless, on a local file
// only. Each run gets a fresh profile that is removed after it, resolves no
// host name, and is killed with its helpers after the time limit.
#pragma once

#include <string>
#include <vector>

#include "command_runner.h"

// Runs the browser on `htmlPath` with `arguments` before the page's URL.
CommandResult runBrowser(const std::vector<std::string>& arguments, const std::string& htmlPath);

// The DOM the browser built from the page, serialized.
std::string dumpDom(const std::string& htmlPath);

// Prints the page to `pdfPath` as the browser's print does, without the
// browser's own header and footer (the page's margins carry its own).
void printToPdf(const std::string& htmlPath, const std::string& pdfPath);
