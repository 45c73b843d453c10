#pragma once
// Numbers as the formula evaluator writes them back into its texts: 15
// significant digits, read again at once. arrotonda15(v) is exactly
// rt::val(rt::str(v)), without building the text in the usual range.
#include <string>

namespace calc::formula {

// The value that the 15-digit number text of v reads back as. A result beyond
// the Double range raises run-time error 6.
double arrotonda15(double v);

// The plain number text that a splice writes: 15 significant digits, "." as
// the decimal point, "-" for a negative value, no sign and no zero before the
// point for a positive one (.5, -.25, 1E+20, 1.5E-07).
std::string testo_numero(double v);

}  // namespace calc::formula
