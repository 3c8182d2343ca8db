/*
 * Checks that makeRunError builds a RunError from a catalogue number, a unit and a file, that
 * messageText fills the unit and file into the catalogue's text, and that the severity comes from
 * the catalogue.
 */
#include "base/run_error.h"

#include <gtest/gtest.h>

TEST(RunErrorTest, FillsUnitAndFileIntoCatalogueText) {
  struct Case {
    int number;
    int unit;
    const char* file;
    const char* text;
  } cases[] = {
      {29, 5, "/tmp/DECK.DAT", "file not found, unit 5, file /tmp/DECK.DAT"},
      {24, -4, "CONIN$", "end-of-file during read, unit -4, file CONIN$"},
      {29, 5, "", "file not found, unit 5, file "},
      {98, 5, "/d", "cannot allocate memory for the file buffer - out of memory, unit 5, file /d"},
      {41, 5, "x", "insufficient virtual memory"},
      {200, 0, "control-C", "program aborting due to control-C event"},
      {28, 6, "/r%d", "CLOSE error, unit 6, file /r%d"},
  };
  for (const Case& c : cases) {
    RunError error = makeRunError(c.number, c.unit, c.file);
    EXPECT_EQ(messageText(error), c.text) << c.number;
  }
}

TEST(RunErrorTest, SeverityComesFromCatalogue) {
  EXPECT_EQ(makeRunError(200, 0, "control-C").severity, ErrorSeverity::Error);
  for (int number : {9, 10, 24, 28, 29, 30, 38, 39, 41, 42, 43, 47, 64, 98})
    EXPECT_EQ(makeRunError(number, 5, "f").severity, ErrorSeverity::Severe) << number;
  // A number missing from the catalogue, 12345, gives an empty text.
  EXPECT_EQ(messageText(makeRunError(12345, 5, "f")), "");
}
