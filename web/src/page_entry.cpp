// The entry points of the page's module: the checker and signfound-deck as
// their programs run (the same code, on files of the module's memory), for
// the files the page saves; the page's own check of a deck in one walk, as
// one JSON document; and signfound's report. The page's worker calls them
// one at a time. No exception leaves the module: a fault is kept in words
// for signfoundPageFault, so that the page can say what failed.
#include <emscripten/emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <exception>
#include <new>
#include <optional>
#include <string>

#include "check_run/check_program.h"
#include "check_run/deck_files.h"
#include "deck_run/deck_program.h"
#include "page_check.h"
#include "page_compare.h"
#include "page_keying.h"
#include "report_entry.h"

namespace {

// The last check's document, read by the worker straight from memory until
// the next check; and the last fault's words.
std::string lastDocument;
std::string lastFault;

// A run's status, or kFaulted with lastFault saying why.
constexpr int kFaulted = -2;

template <class Run>
int guarded(Run run) {
  lastFault.clear();
  try {
    return run();
  } catch (const std::bad_alloc&) {
    lastFault = "the page's module ran out of memory";
  } catch (const std::exception& e) {
    lastFault = std::string("the page's module failed: ") + e.what();
  } catch (...) {
    lastFault = "the page's module failed";
  }
  return kFaulted;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int signfoundCheck(int argc, char** argv) {
  return guarded([&] { return runSignfoundCheck(argc, argv); });
}

EMSCRIPTEN_KEEPALIVE int signfoundDeck(int argc, char** argv) {
  return guarded([&] { return runSignfoundDeck(argc, argv); });
}

EMSCRIPTEN_KEEPALIVE int signfoundReport(const char* deckPath, const char* reportPath, const char* dateText,
                                         const char* timeText) {
  return guarded([&] { return writeReportOfDeck(deckPath, reportPath, dateText, timeText); });
}

// Checks the deck at deckPath, named `name` in what it says; returns 0 with
// the document at signfoundPageDocument, or not 0 with signfoundPageFault
// saying why.
EMSCRIPTEN_KEEPALIVE int signfoundPageCheck(const char* deckPath, const char* name, int firstLine, int lastLine,
                                            int rowsKept, int findingsKept) {
  // A deck that cannot be checked leaves no earlier deck's document behind.
  lastDocument = std::string();
  return guarded([&] {
    // Opened as signfound-check opens a deck, so that the walk is told of
    // it what the checker's own walk is (its size, its time of change).
    OpenDeck deck;
    if (!openDeck(deckPath, std::nullopt, deck).ok()) {
      lastFault = "the deck could not be opened in the page's module";
      return -1;
    }
    lastDocument = checkDeckForPage(deck.fd, DeckInfo{name, deck.size, deck.modified, deck.sha256},
                                    PageWindow{firstLine, lastLine, rowsKept, findingsKept});
    (void)closeDeck(deckPath, deck);
    return 0;
  });
}

// Keys `typed` into field `field` of the soil or sign card `card`; the
// answer, as JSON, then stands at signfoundPageDocument.
EMSCRIPTEN_KEEPALIVE int signfoundPageKey(const char* card, const char* role, int field, const char* typed) {
  lastDocument = std::string();
  return guarded([&] {
    lastDocument = keyFieldForPage(card, role, field, typed);
    return 0;
  });
}

// Compares the earlier revision at oldPath with the deck at newPath, as
// signfound-check --compare does; the answer, as JSON, then stands at
// signfoundPageDocument.
EMSCRIPTEN_KEEPALIVE int signfoundPageCompare(const char* oldPath, const char* oldName, const char* newPath,
                                              const char* newName, int changesKept) {
  lastDocument = std::string();
  return guarded([&] {
    lastDocument = compareDecksForPage(oldPath, oldName, newPath, newName, changesKept);
    return 0;
  });
}

EMSCRIPTEN_KEEPALIVE const char* signfoundPageDocument() { return lastDocument.data(); }
EMSCRIPTEN_KEEPALIVE int signfoundPageDocumentSize() { return static_cast<int>(lastDocument.size()); }
EMSCRIPTEN_KEEPALIVE const char* signfoundPageFault() { return lastFault.c_str(); }
}
