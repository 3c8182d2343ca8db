// The method statement the sheet gives once, before the first problem: the
// model, its assumptions and its symbols, and where the guide explains it.
#pragma once

#include <string>
#include <vector>

void appendMethodStatement(std::string& out);

// The basis of the method in plain text, a paragraph each: the model and its
// assumptions, what the program checks and does not, what K does. The
// guide's chapter 1 says the same, word for word.
std::vector<std::string> methodBasisParagraphs();
