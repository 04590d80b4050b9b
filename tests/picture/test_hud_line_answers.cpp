// The HUD detection's answers for a whole line at once (what the layer
// capture takes for every visible line) against the rule pixel by pixel: a
// line laid out the game's way answers from the bytes at its offset, any
// other line (one laid out elsewhere, or past the last line the layout
// reaches) is kept whole with no item.
#include "picture_kit.h"

#include "picture/hud.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(HudLineAnswers, EqualTheRuleForEveryPixelOfLaidOutAndOtherLines)
{
    pkit_reset();
    // Varied records in both buffers: written every third byte, items 1-32
    // in a different rhythm, so neighbouring pixels and lines differ.
    for (int fb = 0; fb < 2; fb++)
        for (uint32_t o = 0; o < HUD_FB_BYTES; o++) {
            written[fb][o] = (uint8_t)((o * 7 + (uint32_t)fb) % 3 == 0);
            written_item[fb][o] = (uint8_t)((o * 5 + (uint32_t)fb) % 33);
        }
    // Line 40 of buffer 1 laid out elsewhere.
    pkit_fb_word(1, 40 * 2, 0x0100);
    uint8_t keep[320], item[320];
    for (int fb = 0; fb < 2; fb++)
        for (int line : {0, 1, 39, 40, 111, 223, 224, 239}) {
            memset(keep, 0xEE, sizeof keep);
            memset(item, 0xEE, sizeof item);
            hud_line_answers(fb, line, keep, item);
            // A line's table word is 16 bits: the game's layout (word
            // 0x2000 + 256 x line) reaches line 223 only.
            bool laid_out = line <= 223 && !(fb == 1 && line == 40);
            for (int x = 0; x < 320; x++) {
                uint32_t o = pkit_pixel_offset(line, x);
                int want_keep = laid_out ? written[fb][o] : 1;
                int want_item = laid_out ? written_item[fb][o] : 0;
                ASSERT_EQ(keep[x], want_keep) << fb << " " << line << " " << x;
                ASSERT_EQ(item[x], want_item) << fb << " " << line << " " << x;
            }
        }
    kit_reset_machine();
}
