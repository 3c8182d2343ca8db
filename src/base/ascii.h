// The ASCII classes the readers of numbers and words test, the same in every
// locale (<cctype>'s answers depend on it) and for bytes above 127.
#pragma once

// Takes a char, an unsigned char or the int of a byte alike.
constexpr bool isDigit(int c) { return c >= '0' && c <= '9'; }

constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
