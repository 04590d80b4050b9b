// The polygons and triangles files, byte for byte, on a small hand-made
// picture, written to real files in a temporary folder.
#include "check/hle_dumps.h"
#include "renderer/widescreen.h"
#include "renderer/picture_facts.h"
#include "shell/settings.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The one picture every test starts from. SetUp calls make_picture again for each test, so changes
// a test makes do not carry over.
hle_picture_t picture;

// Three polygons: a grey triangle, a dithered quad drawn only with rounded
// corners, and a HUD quad drawn only with exact ones; negative and large
// coordinates, three decimals of rounding.
void make_picture()
{
    // Starting from a value-initialised record clears every field not set below. That is why
    // polygon 0's drawn_with prints as 0 and polygon 2's depths print as 0.000 in the expected
    // text.
    picture = hle_picture_t{};
    picture.first_line = 16;
    picture.last_line = 207;
    picture.camera_t = 0.25;
    picture.command = 2;
    picture.scene_number = 731;
    picture.hud_from = 2;
    picture.polygon_count = 3;
    hle_polygon_t &a = picture.polygons[0];
    a.colour = 0x4101;
    a.corners = 3;
    // Only three corners count, but all four slots are filled. The fourth repeats the third with
    // depth 99, which the damaged-count test shows as its fourth group.
    const int16_t ax[4] = {-10, 10, 0, 0}, ay[4] = {0, 0, 12, 12};
    // -0.0004 keeps its sign when printed to three decimals, giving -0.000.
    const float afx[4] = {-10.4f, 10.2f, 0.1f, 0.1f}, afy[4] = {-0.0004f, 0.0f, 12.25f, 12.25f};
    for (int i = 0; i < 4; i++) {
        a.x[i] = ax[i];
        a.y[i] = ay[i];
        a.fx[i] = afx[i];
        a.fy[i] = afy[i];
        // Depths 96 to 99 tell the corners apart in the output.
        a.depth[i] = 96.0f + (float)i;
    }
    hle_polygon_t &b = picture.polygons[1];
    b.colour = 0x0A02;
    b.corners = 4;
    b.drawn_with = HLE_DRAWN_SH2_ONLY;
    const int16_t bx[4] = {-300, 310, 310, -300}, by[4] = {-130, -130, 90, 90};
    for (int i = 0; i < 4; i++) {
        b.x[i] = bx[i];
        b.y[i] = by[i];
        // The offsets give fractional positions. For example, -300 + 0.0625 = -299.9375 prints as
        // -299.938, and 310.0625 prints as 310.062.
        b.fx[i] = (float)bx[i] + 0.0625f;
        b.fy[i] = (float)by[i] - 0.5f;
        // 4079.9995 prints as 4080.000 at three decimals.
        b.depth[i] = 4079.9995f;
    }
    hle_polygon_t &c = picture.polygons[2];
    c.colour = 0xFF00;
    c.corners = 4;
    c.drawn_with = HLE_DRAWN_EXACT_ONLY;
    c.hud_anchor = -40;
    for (int i = 0; i < 4; i++) {
        // Each corner steps one pixel, from (-150,100) to (-147,97), so every corner group in the
        // output differs.
        c.x[i] = (int16_t)(-150 + i);
        c.y[i] = (int16_t)(100 - i);
        c.fx[i] = (float)c.x[i];
        c.fy[i] = (float)c.y[i];
    }
}

// Each test gets its own temporary folder, a rebuilt picture and widescreen off. TearDown turns
// widescreen off again so a test that sets it cannot affect the next one.
struct DumpFiles : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = temp_folder_make();
        // An assert in SetUp stops the test before it can write into a folder that was never made.
        ASSERT_FALSE(folder.empty());
        make_picture();
        widescreen = 0;
    }
    void TearDown() override
    {
        widescreen = 0;
        temp_folder_remove(folder);
    }
};

TEST_F(DumpFiles, PolygonsByteForByte)
{
    std::string path = folder + "/polygons.txt";
    // The text is a header of counts, then one line per polygon: index, colour as four hex digits,
    // drawn_with and corners. Each corner group follows after two spaces.
    EXPECT_EQ(write_polygons(path.c_str(), &picture), 1);
    EXPECT_EQ(file_text(path),
              "# 3 polygons, HUD from 2, camera_t 0.25, command 2, scene 731\n"
              "# n colour drawn_with corners, then for each corner: x y fx fy depth\n"
              "0 4101 0 3  -10 0 -10.400 -0.000 96.000  10 0 10.200 0.000 97.000  0 12 0.100 12.250 98.000\n"
              "1 0a02 1 4  -300 -130 -299.938 -130.500 4080.000  310 -130 310.062 -130.500 4080.000"
              "  310 90 310.062 89.500 4080.000  -300 90 -299.938 89.500 4080.000\n"
              "2 ff00 2 4  -150 100 -150.000 100.000 0.000  -149 99 -149.000 99.000 0.000"
              "  -148 98 -148.000 98.000 0.000  -147 97 -147.000 97.000 0.000\n");
}

TEST_F(DumpFiles, EmptyPicture)
{
    picture.polygon_count = 0;
    picture.hud_from = 0;
    // The header prints camera_t 1.0 as "1" and 0.25 as "0.25", so unlike the corner values it
    // carries no fixed decimals.
    picture.camera_t = 1.0;
    std::string path = folder + "/empty.txt";
    EXPECT_EQ(write_polygons(path.c_str(), &picture), 1);
    EXPECT_EQ(file_text(path), "# 0 polygons, HUD from 0, camera_t 1, command 2, scene 731\n"
                               "# n colour drawn_with corners, then for each corner: x y fx fy depth\n");
}

TEST_F(DumpFiles, DamagedCountsStayInsideTheRecord)
{
    // A corner count past the record's four corners prints four groups.
    picture.polygon_count = 1;
    // The stated count 9 is printed as it stands, but only the record's four corner slots are
    // printed after it.
    picture.polygons[0].corners = 9;
    std::string path = folder + "/damaged.txt";
    EXPECT_EQ(write_polygons(path.c_str(), &picture), 1);
    std::string text = file_text(path);
    EXPECT_NE(text.find("\n0 4101 0 9  -10 0 -10.400 -0.000 96.000  10 0 10.200 0.000 97.000"
                        "  0 12 0.100 12.250 98.000  0 12 0.100 12.250 99.000\n"),
              std::string::npos)
        << text;
}

TEST_F(DumpFiles, UncreatableFileWritesNothing)
{
    std::string path = folder + "/no-such-folder/polygons.txt";
    // An uncreatable path returns 0 and leaves no file behind.
    EXPECT_EQ(write_polygons(path.c_str(), &picture), 0);
    EXPECT_FALSE(file_exists(path));
}

TEST_F(DumpFiles, TrianglesTextByteForByte)
{
    // Two triangles of a fan, as the drawing would give them.
    const hle_vertex_t v[6] = {
        {150.0f, 113.0f, 0, 0, 96.0f},    {170.25f, 113.0f, 65, 1, 97.0f},  {160.125f, 100.75f, 65, 1, 98.0f},
        {-2.5f, 0.0005f, 255, 0, 0.0f},   {330.0f, 223.9996f, 10, 0, 0.0f}, {0.0f, -1.0f, 1, 1, 4080.0f},
    };
    // Here polygon_count only feeds "of 2" in the header. The triangle count comes from the six
    // vertices, three to a triangle.
    picture.polygon_count = 2;
    char *text = nullptr;
    size_t size = 0;
    // Text and size are only valid after fclose flushes the stream. The buffer belongs to the test
    // and is freed below.
    FILE *f = open_memstream(&text, &size);
    ASSERT_NE(f, nullptr);
    // The expand value is passed in and printed as given. Vertices print to three decimals, so
    // 0.0005 shows as 0.001 and 223.9996 as 224.000.
    print_triangles(f, &picture, 1280, 896, 0.1875f, v, 6);
    fclose(f);
    EXPECT_EQ(std::string(text, size),
              "# 2 triangles for a 1280x896 image of 320 console columns (0 added on the left), expand 0.1875, "
              "camera_t 0.25, 3D lines 16-207, HUD from polygon 2 of 2\n"
              "# x y (console pixels from the top left of the 4:3 picture) depth palette_index dithered\n"
              "150.000 113.000 96.000 0 0\n"
              "170.250 113.000 97.000 65 1\n"
              "160.125 100.750 98.000 65 1\n"
              "-2.500 0.001 0.000 255 0\n"
              "330.000 224.000 0.000 10 0\n"
              "0.000 -1.000 4080.000 1 1\n");
    free(text);
}

TEST_F(DumpFiles, TrianglesHeaderNamesTheWidescreenColumns)
{
    // With widescreen on, an 872-wide image covers 436 console columns, two pixels each. That is
    // 116 more than 320, of which 58 are added on the left.
    widescreen = 1;
    char *text = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&text, &size);
    ASSERT_NE(f, nullptr);
    // With no vertices only the two header lines appear. The picture keeps its three polygons,
    // hence "of 3".
    print_triangles(f, &picture, 872, 448, 0.375f, nullptr, 0);
    fclose(f);
    EXPECT_EQ(std::string(text, size),
              "# 0 triangles for a 872x448 image of 436 console columns (58 added on the left), expand 0.375, "
              "camera_t 0.25, 3D lines 16-207, HUD from polygon 2 of 3\n"
              "# x y (console pixels from the top left of the 4:3 picture) depth palette_index dithered\n");
    free(text);
}

// A picture of one triangle and one square, drawn as the GPU draws them.
struct TrianglesFile : DumpFiles {
    void SetUp() override
    {
        DumpFiles::SetUp();
        // These settings are cleared so each test starts alike. Only exact_vertices is changed by
        // a test, and TearDown clears it again.
        exact_vertices = 0;
        smooth = 0;
        moving_hud = 0;
        picture.polygon_count = 2;
        picture.hud_from = 2;
        hle_polygon_t &t = picture.polygons[0];
        // Value-initialising drops fields make_picture set, such as the drawn_with and hud_anchor
        // values there.
        t = hle_polygon_t{};
        t.colour = 0x4101;
        t.corners = 3;
        const int16_t tx[4] = {0, 10, 0, 0}, ty[4] = {0, 0, 10, 10};
        for (int i = 0; i < 4; i++) {
            t.x[i] = tx[i];
            t.y[i] = ty[i];
            // fx and fy differ from x and y by 0.25 and -0.5, so the output shows which pair was
            // used. Rounded mode prints x 0 as 160.500, the whole x plus 160.5, not fx.
            t.fx[i] = tx[i] + 0.25f;
            t.fy[i] = ty[i] - 0.5f;
            t.depth[i] = 96.0f;
        }
        hle_polygon_t &q = picture.polygons[1];
        q = hle_polygon_t{};
        q.colour = 0x0A02;
        q.corners = 4;
        // Marked exact-only, the square is skipped in rounded mode and is the only polygon left in
        // exact mode.
        q.drawn_with = HLE_DRAWN_EXACT_ONLY;
        const float qx[4] = {0, 10, 10, 0}, qy[4] = {0, 0, 10, 10};
        for (int i = 0; i < 4; i++) {
            q.fx[i] = qx[i];
            q.fy[i] = qy[i];
            q.x[i] = (int16_t)qx[i];
            q.y[i] = (int16_t)qy[i];
            q.depth[i] = 200.0f;
        }
    }
    void TearDown() override
    {
        exact_vertices = 0;
        DumpFiles::TearDown();
    }
};

TEST_F(TrianglesFile, RoundedCornersAtPixelCentres)
{
    // Rounded corners: pixel centres of the SH2's corners, no expansion; the
    // square is drawn only with exact corners and is left out.
    std::string path = folder + "/triangles.txt";
    // Corner (0,0) prints as 160.500 112.500 and (0,10) as 160.500 102.500, so y is flipped about
    // 112.5. Palette index 65 is the colour's high byte 0x41. Dithered is 0 because colour bit 1
    // is clear. The header's expand 0.375 is 0.75 over two pixels per column at 640 wide.
    EXPECT_EQ(write_triangles(path.c_str(), &picture, 640, 448), 1);
    EXPECT_EQ(file_text(path),
              "# 1 triangles for a 640x448 image of 320 console columns (0 added on the left), expand 0.375, "
              "camera_t 0.25, 3D lines 16-207, HUD from polygon 2 of 2\n"
              "# x y (console pixels from the top left of the 4:3 picture) depth palette_index dithered\n"
              "160.500 112.500 96.000 65 0\n"
              "170.500 112.500 96.000 65 0\n"
              "160.500 102.500 96.000 65 0\n");
}

TEST_F(TrianglesFile, ExactCornersExpandedForTheImageWidth)
{
    // Exact corners, 1280 pixels wide: 0.75 / 4 = 0.1875 console pixels out
    // on every side of the square (one vertex at each right-angled corner),
    // split into two fan triangles. The triangle, marked as drawn only with
    // rounded corners, is left out.
    exact_vertices = 1;
    picture.polygons[0].drawn_with = HLE_DRAWN_SH2_ONLY;   // left out in exact mode
    std::string path = folder + "/triangles.txt";
    // The square maps to 160..170 across and 113..103 down. Moved out by 0.1875, this gives
    // 159.8125, printed as 159.812. The fan is corners 0,1,2 then 0,2,3. Colour 0x0A02 gives index
    // 10 with dithering on.
    EXPECT_EQ(write_triangles(path.c_str(), &picture, 1280, 896), 1);
    EXPECT_EQ(file_text(path),
              "# 2 triangles for a 1280x896 image of 320 console columns (0 added on the left), expand 0.1875, "
              "camera_t 0.25, 3D lines 16-207, HUD from polygon 2 of 2\n"
              "# x y (console pixels from the top left of the 4:3 picture) depth palette_index dithered\n"
              "159.812 113.188 200.000 10 1\n"
              "170.188 113.188 200.000 10 1\n"
              "170.188 102.812 200.000 10 1\n"
              "159.812 113.188 200.000 10 1\n"
              "170.188 102.812 200.000 10 1\n"
              "159.812 102.812 200.000 10 1\n");
}

TEST_F(TrianglesFile, UncreatableFileWritesNothing)
{
    std::string path = folder + "/missing/triangles.txt";
    // write_triangles also returns 0 and writes nothing when the file cannot be created.
    EXPECT_EQ(write_triangles(path.c_str(), &picture, 320, 224), 0);
    EXPECT_FALSE(file_exists(path));
}

} // namespace
