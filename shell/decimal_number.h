// Decimal numbers read from the settings file and the command line, as the C
// library's "%d" reads them (white space, an optional sign, digits) but whole:
// a number that does not fit an int is refused instead of wrapped, so that
// "4294967298" never becomes 2.
//
// Example: decimal_int(" -12:AB", &v, &end) gives 1, v = -12, end at ":AB";
// decimal_int("2147483648", ...) gives 0.
#pragma once

// 1 with the number in *value and *end just past its last digit; 0 when the
// text holds no number there or the number does not fit an int (*value is
// then unchanged; *end is past the digits when there were any).
int decimal_int(const char *text, int *value, const char **end);
