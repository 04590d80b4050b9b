// The picture's cheaper path for a GL driver that draws on the CPU (Mesa's
// llvmpipe and softpipe, and the like: a machine without a GPU, a virtual
// machine, a remote desktop). There every window pixel a pass shades costs
// CPU time, and the full path (the 3D drawn at the window's size with MSAA,
// the composite shaded for every window pixel) takes several times a
// refresh. The cheaper path:
//   - draws the race's 3D at the console's resolution (the resolution
//     setting 0, the window's size, counts as 1) and without MSAA;
//   - shades the composite once per picture pixel (console_columns x lines)
//     into picture_size_framebuffer, then scales that to the window's rectangle
//     in one nearest-pixel blit.
// The 2D layers look exactly as on the full path (the composite samples them
// per console pixel either way, and the blit picks the same pixel for every
// window pixel); the 3D shows console-sized pixels, as on the console.
//
// Example: llvmpipe at 1196 x 672, 16:9: the 3D at 436 x 224 instead of
// 1196 x 672 with four samples, the composite 97,664 fragments instead of
// 803,712, plus one blit.
#pragma once

// 1 when the cheaper path is taken; chosen once at start-up.
extern int software_path;

// 1 when the GL renderer string names a software rasterizer.
int software_path_for(const char *renderer);
// At start-up, with the context current: from the renderer, unless the
// environment variable ZELK_SOFTWARE_PICTURE is "0" (never) or "1" (always).
void software_path_choose(void);
