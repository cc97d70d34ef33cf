#pragma once
// Plain numbers as the number fields write and read them: like the C library's atof, atol and
// "%.*f", always with a decimal point, whatever locale the program runs in.

#include "platform/base/String.h"

// Leading blanks, then the longest number there is; 0 when there is none. A number too large
// for a double (or "inf", "nan") reads as 0 too, so no field ever holds one.
double ReadPlainDouble(const char* text);
// Leading blanks, an optional sign, then the digits up to the first other character; 0 when
// there are none. Held to the range of an int.
int ReadPlainInteger(const char* text);
// The value printed with "%.*f".
CString FormatPlainNumber(double value, int decimals);
// The value a field shows it as, read back: rounded to the decimals as "%.*f" rounds.
double ShownPlainNumber(double value, int decimals);
