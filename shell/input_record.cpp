// The input record's file and lines (see input_record.h).
#include "shell/input_record.h"
#include "core/core.h"

FILE *input_record = nullptr;
long input_record_frame = 0;

static constexpr int BUTTON_TEXT_LIMIT = 13;    // twelve letters and the terminator
static constexpr char AMOUNT_LETTERS[INPUT_RECORD_AMOUNTS] = {'j', 'g', 'b'};
// -1 matches no uint16_t mask, so the first frame after opening always writes its pad line.
static int recorded_buttons = -1;
static int recorded_amounts[INPUT_RECORD_AMOUNTS];

int input_record_open(const char *path)
{
    input_record = fopen(path, "w");
    if (!input_record) {
        perror(path);
        return 0;
    }
    recorded_buttons = -1;
    for (int &a : recorded_amounts)
        a = 0;
    return 1;
}

void input_record_write(uint16_t mask, const int *amounts)
{
    if (!input_record)
        return;
    if (mask != recorded_buttons) {
        char letters[BUTTON_TEXT_LIMIT];
        core_button_letters(mask, letters);
        fprintf(input_record, "-p %ld:%s\n", input_record_frame, letters);
        recorded_buttons = mask;
    }
    // The amounts start at 0 when the record opens, so an amount that stays at 0 never writes a
    // line; a change writes one line with that amount's letter j, g or b.
    for (int i = 0; i < INPUT_RECORD_AMOUNTS; i++)
        if (amounts[i] != recorded_amounts[i]) {
            fprintf(input_record, "-%c %ld:%d\n", AMOUNT_LETTERS[i], input_record_frame, amounts[i]);
            recorded_amounts[i] = amounts[i];
        }
    // Each frame is flushed so the file holds every frame up to the last one, even if the process
    // ends abruptly.
    fflush(input_record);
}

void input_record_end(const char *why)
{
    if (!input_record)
        return;
    fprintf(input_record, "# %s at frame %ld: the record ends here\n", why, input_record_frame);
    fclose(input_record);
    // With the record null, later writes and ends return at once.
    input_record = nullptr;
}
