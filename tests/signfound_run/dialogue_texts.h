// What the console and the error stream show, for the end-to-end tests.
#pragma once

#include <string>

// With standard input from a pipe the program ends each prompt's line itself
// once the answer is read.
inline const std::string kInputPrompt = " ENTER INPUT FILE NAME: ";
inline const std::string kOutputPrompt = " ENTER OUTPUT FILE NAME:";
inline const std::string kBothPrompts = kInputPrompt + "\n" + kOutputPrompt + "\n";
inline const std::string kQuestion =
    " OUTPUT FILE ALREADY EXISTS.  DO YOU WISH TO DELETE IT [DEFAULT IS N]? (Y/N) \n";
inline const std::string kExiting = " EXITING PROGRAM\n";

// Returns the severe message line the run should end with.
inline std::string severeLine(int number, const std::string& text) {
  return "runerr: severe (" + std::to_string(number) + "): " + text + "\n";
}

// Returns the first line of `text`, its line break included.
inline std::string firstLine(const std::string& text) {
  size_t end = text.find('\n');
  return end == std::string::npos ? text : text.substr(0, end + 1);
}
