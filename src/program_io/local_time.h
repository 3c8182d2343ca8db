// Times as the sheet shows them.
#pragma once

#include <ctime>
#include <string>

// `when` in local time, "2026-12-14 23:49:40 +0000"; empty when it cannot be
// told.
std::string localTimeText(time_t when);
