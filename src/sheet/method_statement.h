// The method statement the sheet gives once, before the first problem: the
// model, its assumptions and its symbols, and where the guide explains it.
#pragma once

#include <string>

void appendMethodStatement(std::string& out);
