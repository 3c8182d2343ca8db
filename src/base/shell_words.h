// Words for a command a user copies into a POSIX shell: every byte of a
// file name or an option's text stays what it was, and none runs.
#pragma once

#include <string>
#include <string_view>

// `word` as the shell reads it back exactly: as it is when it holds only
// letters, digits and _@%+=:,./- (and does not start with -... that is the
// caller's to guard with "--"); in single quotes when it is printable UTF-8;
// otherwise in $'...' with every other byte as \xNN, so that no control,
// invisible or direction-changing character is printed raw.
std::string shellQuoted(std::string_view word);

// `word` for a command a program runs rather than a person reads (a
// manifest, whose JSON shows every byte escaped): as it is when plain, else
// in single quotes with every byte as it is, which every POSIX shell reads
// back exactly, where $'...' is not known to all.
std::string shellSingleQuoted(std::string_view word);

// The last part of a path: "route-9.dat" of "/home/a/decks/route-9.dat".
std::string_view fileNameOf(std::string_view path);
