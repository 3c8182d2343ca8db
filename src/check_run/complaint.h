// The checker's messages on standard error.
#pragma once

#include <string_view>

// Writes "signfound-check: SUBJECT: WHAT" as one line on standard error, every
// byte of the subject (a name the user gave) shown safely.
void complain(std::string_view subject, std::string_view what);
