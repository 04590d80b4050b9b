// The index fragment stage: the polygon's 32X palette index, as the SH2s
// would write it into the frame buffer, dither gaps left empty.
layout(location = 0) out uint index_out;

void main()
{
    if (in_dither_gap())
        discard;
    index_out = palette_index;
}
