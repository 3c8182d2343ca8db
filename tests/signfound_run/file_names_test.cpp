/*
 * Checks that absoluteFileName only trims surrounding blanks and joins a relative name to the
 * working folder, and that openErrorNumber folds system open errors into catalogue numbers.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "signfound_run/file_names.h"
#include "signfound_run/file_opening.h"

TEST(FileNamesTest, TrimmedAndMadeAbsoluteAndNothingElse) {
  struct Case {
    const char* typed;
    const char* path;
  } cases[] = {
      {"DECK.DAT", "/home/eng/DECK.DAT"},
      {"   DECK.DAT  ", "/home/eng/DECK.DAT"},
      {"/data/deck.dat", "/data/deck.dat"},
      {"  /data/deck.dat", "/data/deck.dat"},
      {"../up/./deck.dat", "/home/eng/../up/./deck.dat"},  // no resolution of ".."
      {"link/deck", "/home/eng/link/deck"},
      {"a name with blanks", "/home/eng/a name with blanks"},
      {"Deck.Dat", "/home/eng/Deck.Dat"},  // case kept
      {"", ""},
      {"      ", ""},
  };
  // An all-blank name gives an empty string, not the bare folder; names starting with a slash
  // ignore the folder.
  for (const Case& c : cases) EXPECT_EQ(absoluteFileName(c.typed, "/home/eng"), c.path) << c.typed;
  // A folder already ending in a slash gets no second one: "/" and "x" give "/x".
  EXPECT_EQ(absoluteFileName("x", "/"), "/x");
  EXPECT_EQ(absoluteFileName("x", "/home/eng/"), "/home/eng/x");
}

TEST(FileNamesTest, LongNamesAreNeverCut) {
  std::string longName(300, 'd');
  EXPECT_EQ(absoluteFileName(longName, "/w"), "/w/" + longName);
}

TEST(FileOpeningTest, SystemRefusalsMapToCatalogue) {
  struct Case {
    int systemError;
    int number;
  } cases[] = {
      {ENOENT, 29},       {ENOTDIR, 29}, {EACCES, 9},  {EPERM, 9},   {EROFS, 9},  {ENAMETOOLONG, 43},
      {EINVAL, 43},       {EILSEQ, 43},  {ENODEV, 42}, {ENXIO, 42},  {EMFILE, 30}, {ENFILE, 30},
      {EISDIR, 30},       {ELOOP, 30},   {ETXTBSY, 30}, {EBUSY, 30},
  };
  // Several errors share a number, e.g. ENOENT and ENOTDIR both give 29; a failure prints the
  // errno value.
  for (const Case& c : cases) EXPECT_EQ(openErrorNumber(c.systemError), c.number) << c.systemError;
}
