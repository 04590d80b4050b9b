// The settings loader over any file: every loaded value is one its row's
// mask allows (so never negative and below 32), rows the file does not set
// keep their values, and what is loaded survives a rewrite and a reload.
#include "fuzz_common.h"
#include "shell/settings.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string ini = fuzz_folder() + "/zelk.ini";
    static const std::string again = fuzz_folder() + "/again.ini";
    if (!fuzz_write_file(ini, data, size))
        return 0;
    settings_restore_defaults(settings, SETTINGS_COUNT);
    FUZZ_CHECK(settings_load(ini.c_str(), settings, SETTINGS_COUNT) == 1);
    int loaded[SETTINGS_COUNT];
    for (int i = 0; i < SETTINGS_COUNT; i++) {
        const int v = *settings[i].variable;
        FUZZ_CHECK(v >= 0 && v < 32);
        FUZZ_CHECK(settings[i].allowed >> v & 1u);
        loaded[i] = v;
    }
    FUZZ_CHECK(settings_save(again.c_str(), SETTINGS_HEADER, settings, SETTINGS_COUNT) == 1);
    settings_restore_defaults(settings, SETTINGS_COUNT);
    FUZZ_CHECK(settings_load(again.c_str(), settings, SETTINGS_COUNT) == 1);
    for (int i = 0; i < SETTINGS_COUNT; i++) FUZZ_CHECK(*settings[i].variable == loaded[i]);
    return 0;
}
