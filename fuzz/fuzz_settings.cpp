// The settings loader over any file: every loaded value is one its row's
// mask allows (so never negative and below 32), rows the file does not set
// keep their values, and what is loaded survives a rewrite and a reload.
//
// The file is loaded twice, over the defaults and over every row's highest
// allowed value. A row whose key the file does not hold anywhere keeps each
// start value; any other row either ends the same both times (the file set
// it) or keeps each start value (no line of the file took).
#include "fuzz_common.h"
#include "shell/settings.h"

#include <cstring>

// Every row at the highest value its mask allows.
static void highest_values(void)
{
    for (int i = 0; i < SETTINGS_COUNT; i++) *settings[i].variable = 31 - __builtin_clz(settings[i].allowed);
}

static void take_values(int *out)
{
    for (int i = 0; i < SETTINGS_COUNT; i++) out[i] = *settings[i].variable;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string ini = fuzz_folder() + "/zelk.ini";
    static const std::string again = fuzz_folder() + "/again.ini";
    if (!fuzz_write_file(ini, data, size))
        return 0;
    int defaults[SETTINGS_COUNT], highest[SETTINGS_COUNT], over_highest[SETTINGS_COUNT];
    highest_values();
    take_values(highest);
    FUZZ_CHECK(settings_load(ini.c_str(), settings, SETTINGS_COUNT) == 1);
    take_values(over_highest);
    settings_restore_defaults(settings, SETTINGS_COUNT);
    take_values(defaults);
    FUZZ_CHECK(settings_load(ini.c_str(), settings, SETTINGS_COUNT) == 1);
    int loaded[SETTINGS_COUNT];
    take_values(loaded);
    for (int i = 0; i < SETTINGS_COUNT; i++) {
        const int v = loaded[i];
        FUZZ_CHECK(v >= 0 && v < 32);
        FUZZ_CHECK(settings[i].allowed >> v & 1u);
        const bool set = v == over_highest[i];
        const bool left = v == defaults[i] && over_highest[i] == highest[i];
        FUZZ_CHECK(set || left);
        if (!memmem(data, size, settings[i].key, strlen(settings[i].key))) FUZZ_CHECK(left);
    }
    FUZZ_CHECK(settings_save(again.c_str(), SETTINGS_HEADER, settings, SETTINGS_COUNT) == 1);
    settings_restore_defaults(settings, SETTINGS_COUNT);
    FUZZ_CHECK(settings_load(again.c_str(), settings, SETTINGS_COUNT) == 1);
    for (int i = 0; i < SETTINGS_COUNT; i++) FUZZ_CHECK(*settings[i].variable == loaded[i]);
    return 0;
}
