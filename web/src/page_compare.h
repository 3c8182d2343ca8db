// The page's comparison of an earlier revision of a deck with the deck open:
// the library's comparison, as signfound-check --compare makes it, handed to
// the page as one JSON document.
//
//   {"status": "same"|"moved"|"trouble", "trouble": WHY, "inNew": BOOL,
//    "count": N, "changes": [CHANGE...]}     the first changesKept of N
//   CHANGE: {"kind", "oldLine", "newLine", "problem", "sign", "what", "moved",
//            "old": RESULT, "new": RESULT}
//   RESULT: {"present", "solved", "depth", "flange", "base", "words"}
#pragma once

#include <string>
#include <string_view>

// Compares the deck at oldPath (named oldName) with the one at newPath.
std::string compareDecksForPage(const char* oldPath, std::string_view oldName, const char* newPath,
                                std::string_view newName, long changesKept);
