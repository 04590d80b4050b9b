// Facts the picture subsystem hands to the renderer; see the header.
#include "renderer/picture_facts.h"

int sky_scrolls[SKY_SCROLL_RING];
int scenes_seen;
int plane_b_hscroll_now;
int moving_hud;
