// The input record's file (see input_record.h).
#include "shell/input_record.h"

FILE *input_record = nullptr;

int input_record_open(const char *path)
{
    input_record = fopen(path, "w");
    if (!input_record) {
        perror(path);
        return 0;
    }
    return 1;
}
