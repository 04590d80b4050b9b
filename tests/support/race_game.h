// A stand-in race for check-mode runs and benchmarks: a machine program that
// plays the game's side of the 32X through the buses, so that every hook
// fires as in the game:
//   - at start, the 68000 enables the adapter and the SH2s set the 32X
//     palette, the packed-pixel mode and the game's line table in both frame
//     buffers (line n at word 0x2000 + 256 n);
//   - every frame (one game tick), line 20: the 68000 writes scene command 2
//     and streams the scene block (laid out by the scene kit, the camera moved
//     a little every tick) through the DREQ FIFO into SDRAM;
//   - line 40: the slave SH2 draws the new scene picture into the frame buffer
//     it draws into, pixel bytes written word by word, as the game's renderer
//     would fill it (the SH2-exact fill stands in for the game's code), and
//     colour index 1 on the lines outside the 3D area;
//   - line 60: the master SH2 reads HUD item 3 of the item table and writes a
//     small HUD box (index 0xF0) at columns 8 to 23 of lines 20 to 27;
//   - line 100: the master reports its drawing done; line 230 (vertical
//     blank): it flips the frame buffers.
// Optionally one line of one frame is shown in direct-colour mode (the 32X
// VDP's mode switched for that line), which the layer capture does not take
// and so makes the program's composite differ from the console on that line.
// Optionally the Mega Drive shows plane B (vertical stripes of CRAM entries 1
// to 8 over the whole screen, in front of the 32X layer) and from one frame on
// scrolls its line 100 four pixels on its own (line scrolling), which the
// program's own drawing of plane B, one scroll for the whole frame, does not
// follow.
#pragma once
#include <cstdint>

struct race_game_t {
    int scene_size;            // 0: one prop of four quads; 1: a race of about 800 polygons
    int direct_colour_frame;   // frame with one direct-colour line, -1 for none
    int direct_colour_line;    // its 32X line
    int plane_b = 0;           // 1: plane B shown
    int line_scroll_frame = -1; // frame from which plane B's line 100 scrolls alone
};

// Lays out the scene in ROM (scene kit; needs the machine's ROM loaded, so
// call it after core_init) and installs the program on the machine.
void race_game_start(const race_game_t &game);
// Frames the program has run since race_game_start.
int race_game_frames(void);
