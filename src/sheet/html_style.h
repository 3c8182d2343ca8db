// The calculation sheet's one style sheet, for the screen and for print.
#pragma once

#include <string_view>

// The CSS of the sheet's style element.
std::string_view sheetStyle();
