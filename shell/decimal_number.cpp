// Whole decimal numbers; see decimal_number.h.
#include "shell/decimal_number.h"

#include <cstdint>

static int is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int decimal_int(const char *text, int *value, const char **end)
{
    const char *p = text;
    while (is_space(*p))
        p++;
    const int negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    *end = text;
    if (*p < '0' || *p > '9')
        return 0;
    // Past INT32_MAX + 1 the number cannot fit whatever its sign: stop
    // growing it (so it cannot overflow) but read the digits to their end.
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        if (magnitude <= (int64_t)INT32_MAX + 1)
            magnitude = magnitude * 10 + (*p - '0');
    *end = p;
    const int64_t v = negative ? -magnitude : magnitude;
    if (v < INT32_MIN || v > INT32_MAX)
        return 0;
    *value = (int)v;
    return 1;
}
