// The hidden `vx_cli --complete LINE` that the bash completion asks: the
// words that may follow LINE (the command line up to the cursor, without
// the program's name), one a line. The words come from the tables the
// shell and the objects dispatch on, so the completion cannot offer a word
// the tool does not take nor miss one it does.
//
// Words come from those tables alone. Object paths (/c0, /c0/u1, /c0/e0/slot2,
// /e1) come from discovering the hardware as every command does, which
// only reads; nothing is written (no command log, no data folder) and
// nothing but the candidates is printed. For any user but root it prints
// nothing.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// The candidates for the last word of `line` (empty when the line ends in a
// blank): the words of the place the line has reached that begin with it,
// sorted, each once. A word that takes a value ends in "=".
std::vector<std::string> completionWords(const std::string& line);

// `vx_cli --complete LINE`: prints the candidates; status 0, or 1 and
// nothing printed when the user is not root.
int runComplete(const std::string& line, std::ostream& out);
