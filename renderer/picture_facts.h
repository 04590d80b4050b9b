// What the picture subsystem learns while the machine runs and the renderer's
// scene choice and triangles read: the sky's scroll per scene (to shift the
// widened sky with an in-between picture) and whether HUD items move to the
// sides of a wide picture. The renderer sits below the picture subsystem, so
// the facts live here and are written from above.
//
// Lifetime: the whole run, zero at start. Writers: the frame runner after each
// emulated frame (sky_scrolls, scenes_seen), the layer capture at the start of
// each frame (plane_b_hscroll_now), the HUD detection once per refresh
// (moving_hud). Nothing else changes them.
#pragma once

constexpr int SKY_SCROLL_RING = 4;   // scrolls kept for the last four scenes

// Plane B's horizontal scroll (0-1023) recorded when each scene was captured,
// indexed by scene count modulo SKY_SCROLL_RING.
extern int sky_scrolls[SKY_SCROLL_RING];
// The scene count the frame runner saw last.
extern int scenes_seen;
// Plane B's horizontal scroll used for the current frame's wide plane B.
extern int plane_b_hscroll_now;
// Non-zero when this refresh's HUD items (and HUD polygons) move to the sides.
extern int moving_hud;
