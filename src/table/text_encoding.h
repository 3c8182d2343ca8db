// Tables saved in an encoding other than UTF-8 (or ASCII), which the readers
// would take for bytes of no column: spreadsheets and editors save "Unicode
// text" as UTF-16.
#pragma once

#include <string>
#include <string_view>

// The encoding the first bytes of a table show, when it is one the readers
// cannot read ("UTF-16 (little-endian, with a byte-order mark)"); empty
// otherwise.
std::string foreignEncoding(std::string_view start);

// The message for a table in that encoding: what it is, and how to save it
// as UTF-8.
std::string foreignEncodingMessage(std::string_view encoding);
