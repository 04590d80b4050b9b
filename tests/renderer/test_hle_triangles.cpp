// Triangulation of scene pictures as data: corner placement in both vertex
// modes, the seam-closing expansion (mitred and bevelled corners, either
// winding, any rotation), the fan split, the drawn_with skips and the HUD's
// move to the sides of a wide picture.
#include "renderer/hle_triangles.h"
#include "renderer/picture_facts.h"
#include "renderer/widescreen.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Settings the triangulation reads, put back after each test.
class HleTriangles : public testing::Test {
protected:
    int saved_exact = exact_vertices, saved_smooth = smooth, saved_widescreen = widescreen;
    int saved_moving = moving_hud;
    double saved_aspect = area_aspect;
    hle_picture_t *picture = nullptr;
    void SetUp() override
    {
        static hle_picture_t storage;
        picture = &storage;
        memset(picture, 0, sizeof *picture);
        picture->first_line = 16;
        picture->last_line = 207;
        picture->hud_from = HLE_MAX_POLYGONS;
        exact_vertices = 0;
        smooth = 0;
        widescreen = WIDESCREEN_OFF;
        moving_hud = 0;
    }
    void TearDown() override
    {
        exact_vertices = saved_exact;
        smooth = saved_smooth;
        widescreen = saved_widescreen;
        moving_hud = saved_moving;
        area_aspect = saved_aspect;
    }
    // A polygon from exact corners (x right, y up from the picture centre);
    // the rounded corners are the exact ones truncated.
    hle_polygon_t &add(const std::vector<std::pair<double, double>> &corners, uint16_t colour = 0x4100)
    {
        hle_polygon_t &p = picture->polygons[picture->polygon_count++];
        p.colour = colour;
        p.corners = static_cast<int32_t>(corners.size());
        for (size_t j = 0; j < corners.size() && j < HLE_MAX_CORNERS; j++) {
            p.fx[j] = static_cast<float>(corners[j].first);
            p.fy[j] = static_cast<float>(corners[j].second);
            p.x[j] = static_cast<int16_t>(corners[j].first);
            p.y[j] = static_cast<int16_t>(corners[j].second);
            p.depth[j] = 100.0f + static_cast<float>(j);
        }
        return p;
    }
};

// The distinct outline of one polygon's fan: vertex 0, then the second vertex
// of every triangle, then the last triangle's third vertex.
std::vector<hle_vertex_t> outline(int first, int count)
{
    std::vector<hle_vertex_t> v;
    if (count < 3)
        return v;
    v.push_back(hle_vertices[first]);
    for (int t = 0; t < count / 3; t++)
        v.push_back(hle_vertices[first + 3 * t + 1]);
    v.push_back(hle_vertices[first + count - 1]);
    return v;
}

TEST_F(HleTriangles, CornersLandOnPixelCentresOrExactPositions)
{
    add({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_EQ(hle_triangles(picture, 0.0f), 6);
    EXPECT_FLOAT_EQ(hle_vertices[0].x, 160.5f);
    EXPECT_FLOAT_EQ(hle_vertices[0].y, 112.5f);
    EXPECT_FLOAT_EQ(hle_vertices[2].x, 170.5f);
    EXPECT_FLOAT_EQ(hle_vertices[2].y, 102.5f);
    exact_vertices = 1;
    ASSERT_EQ(hle_triangles(picture, 0.0f), 6);
    EXPECT_FLOAT_EQ(hle_vertices[0].x, 160.0f);
    EXPECT_FLOAT_EQ(hle_vertices[0].y, 113.0f);
    EXPECT_FLOAT_EQ(hle_vertices[2].x, 170.0f);
    EXPECT_FLOAT_EQ(hle_vertices[2].y, 103.0f);
    // Smooth motion draws exact corners too.
    exact_vertices = 0;
    smooth = 1;
    ASSERT_EQ(hle_triangles(picture, 0.0f), 6);
    EXPECT_FLOAT_EQ(hle_vertices[0].y, 113.0f);
}

TEST_F(HleTriangles, FanAroundTheFirstCornerWithColourAndDepth)
{
    add({{-10, 5}, {10, 5}, {10, -5}, {-10, -5}}, 0x7F02);
    ASSERT_EQ(hle_triangles(picture, 0.0f), 6);
    const float want_x[6] = {150.5f, 170.5f, 170.5f, 150.5f, 170.5f, 150.5f};
    const float want_y[6] = {107.5f, 107.5f, 117.5f, 107.5f, 117.5f, 117.5f};
    const float want_depth[6] = {100, 101, 102, 100, 102, 103};
    for (int i = 0; i < 6; i++) {
        EXPECT_FLOAT_EQ(hle_vertices[i].x, want_x[i]) << i;
        EXPECT_FLOAT_EQ(hle_vertices[i].y, want_y[i]) << i;
        EXPECT_FLOAT_EQ(hle_vertices[i].depth, want_depth[i]) << i;
        EXPECT_EQ(hle_vertices[i].index, 0x7Fu) << i;
        EXPECT_EQ(hle_vertices[i].dithered, 1u) << i;
    }
}

TEST_F(HleTriangles, OnlyTheCountedPolygonsAreDrawn)
{
    add({{0, 0}, {10, 0}, {10, 10}});
    add({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    add({{0, 0}, {10, 0}, {10, 10}});   // left over from an earlier picture
    picture->polygon_count = 2;
    EXPECT_EQ(hle_triangles(picture, 0.0f), 9);
    // A count beyond the record's room is taken as the room.
    for (int i = 0; i < HLE_MAX_POLYGONS; i++)
        picture->polygons[i] = picture->polygons[0];
    picture->polygon_count = HLE_MAX_POLYGONS + 500;
    EXPECT_EQ(hle_triangles(picture, 0.0f), 3 * HLE_MAX_POLYGONS);
}

TEST_F(HleTriangles, TooFewCornersYieldNothing)
{
    for (int corners = 0; corners < 3; corners++) {
        picture->polygon_count = 0;
        hle_polygon_t &p = add({{0, 0}, {10, 0}, {10, 10}});
        p.corners = corners;
        for (int exact = 0; exact < 2; exact++) {
            exact_vertices = exact;
            EXPECT_EQ(hle_triangles(picture, 0.375f), 0) << corners << " corners, exact " << exact;
        }
    }
    EXPECT_EQ(hle_triangles(nullptr, 0.375f), 0);
}

// Signed distance of point (x, y) from the line through a and b.
double line_distance(double ax, double ay, double bx, double by, double x, double y)
{
    double dx = bx - ax, dy = by - ay;
    return (dx * (y - ay) - dy * (x - ax)) / std::sqrt(dx * dx + dy * dy);
}

TEST_F(HleTriangles, SquaresGrowByTheExpansionOnEverySide)
{
    exact_vertices = 1;
    struct square_case {
        double cx, cy, half, angle_degrees;
        bool reversed;
        float expand;
    };
    const square_case cases[] = {
        {0, 0, 10, 0, false, 0.375f},  {-37.25, 12.5, 6.5, 30, false, 0.375f},
        {50, -40, 3, 67, true, 0.1875f}, {-100.75, 80.5, 20, 135, true, 0.25f},
    };
    for (const square_case &c : cases) {
        picture->polygon_count = 0;
        std::vector<std::pair<double, double>> corners;
        for (int k = 0; k < 4; k++) {
            double a = (c.angle_degrees + 45 + 90 * (c.reversed ? -k : k)) * M_PI / 180;
            double r = c.half * std::sqrt(2.0);
            corners.push_back({c.cx + r * std::cos(a), c.cy + r * std::sin(a)});
        }
        add(corners);
        ASSERT_EQ(hle_triangles(picture, c.expand), 6) << "one vertex per corner";
        std::vector<hle_vertex_t> grown = outline(0, 6);
        ASSERT_EQ(grown.size(), 4u);
        // Each grown corner lies expand outside both edges that meet there.
        for (int k = 0; k < 4; k++) {
            const auto &a = corners[k];
            const auto &b = corners[(k + 1) % 4];
            double ax = a.first + 160, ay = 113 - a.second, bx = b.first + 160, by = 113 - b.second;
            double cx = c.cx + 160, cy = 113 - c.cy;
            double inside = line_distance(ax, ay, bx, by, cx, cy);
            for (int j : {k, (k + 1) % 4}) {
                double d = line_distance(ax, ay, bx, by, grown[j].x, grown[j].y);
                // Outside means the opposite side from the centre.
                EXPECT_NEAR(-d * (inside > 0 ? 1 : -1), c.expand, 2e-4)
                    << "case " << c.cx << " corner " << j << " edge " << k;
            }
        }
    }
}

TEST_F(HleTriangles, SharpCornersAreBevelled)
{
    exact_vertices = 1;
    // A right isosceles triangle: the right angle at corner 0 is mitred, the
    // two 45-degree corners get two vertices each.
    add({{0, 0}, {20, 0}, {0, 20}});
    const float e = 0.375f;
    ASSERT_EQ(hle_triangles(picture, e), 9);
    std::vector<hle_vertex_t> v = outline(0, 9);
    ASSERT_EQ(v.size(), 5u);
    // Image coordinates: corners (160, 113), (180, 113), (160, 93).
    EXPECT_NEAR(v[0].x, 160 - e, 1e-5);
    EXPECT_NEAR(v[0].y, 113 + e, 1e-5);
    // Corner 1: below its base edge, then out along the hypotenuse's normal.
    const float h = e / std::sqrt(2.0f);
    EXPECT_NEAR(v[1].x, 180, 1e-5);
    EXPECT_NEAR(v[1].y, 113 + e, 1e-5);
    EXPECT_NEAR(v[2].x, 180 + h, 1e-5);
    EXPECT_NEAR(v[2].y, 113 - h, 1e-5);
    // Corner 2: out along the hypotenuse's normal, then left of the side.
    EXPECT_NEAR(v[3].x, 160 + h, 1e-5);
    EXPECT_NEAR(v[3].y, 93 - h, 1e-5);
    EXPECT_NEAR(v[4].x, 160 - e, 1e-5);
    EXPECT_NEAR(v[4].y, 93, 1e-5);
    // Depth follows the corner each vertex came from.
    EXPECT_FLOAT_EQ(v[1].depth, 101);
    EXPECT_FLOAT_EQ(v[2].depth, 101);
    EXPECT_FLOAT_EQ(v[3].depth, 102);
}

TEST_F(HleTriangles, PolygonsWithoutAreaAreNotExpanded)
{
    exact_vertices = 1;
    add({{0, 0}, {10, 10}, {20, 20}});
    ASSERT_EQ(hle_triangles(picture, 0.375f), 3);
    EXPECT_FLOAT_EQ(hle_vertices[1].x, 170);
    EXPECT_FLOAT_EQ(hle_vertices[1].y, 103);
}

// The expansion rule worked in long double on the float vertices that exact
// corners make (x = fx + 160, y = 113 - fy): the outline the triangulation's
// fan must trace.
struct model_point {
    long double x, y;
};
std::vector<model_point> model_expansion(const hle_polygon_t &p, float expand)
{
    const int n = p.corners;
    std::vector<model_point> c(n), out;
    for (int j = 0; j < n; j++)
        c[j] = {static_cast<long double>(p.fx[j] + 160.0f), static_cast<long double>(113.0f - p.fy[j])};
    long double area = 0;
    for (int j = 0; j < n; j++) {
        const model_point &a = c[j], &b = c[(j + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    if (std::fabs(area) < 0.001L)
        return c;
    const long double s = area > 0 ? 1 : -1;
    std::vector<model_point> normal(n);
    for (int k = 0; k < n; k++) {
        long double dx = c[(k + 1) % n].x - c[k].x, dy = c[(k + 1) % n].y - c[k].y;
        long double length = std::sqrt(dx * dx + dy * dy);
        normal[k] = length > 0 ? model_point{s * dy / length, -s * dx / length} : model_point{0, 0};
    }
    for (int j = 0; j < n; j++) {
        const model_point &pn = normal[(j + n - 1) % n], &qn = normal[j];
        long double t = 1 + pn.x * qn.x + pn.y * qn.y;
        if (t > 0.5L) {
            out.push_back({c[j].x + (pn.x + qn.x) * expand / t, c[j].y + (pn.y + qn.y) * expand / t});
        } else {
            out.push_back({c[j].x + pn.x * expand, c[j].y + pn.y * expand});
            out.push_back({c[j].x + qn.x * expand, c[j].y + qn.y * expand});
        }
    }
    return out;
}

// Distance in float steps between a drawn coordinate and the model's.
long double float_steps(float drawn, long double want)
{
    const float nearest = static_cast<float>(want);
    const long double step = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
    return std::fabs(static_cast<long double>(drawn) - want) / step;
}

// Triangulates the one polygon of the picture and checks its outline against
// the model: the same vertex count, every coordinate within max_steps.
void expect_model_outline(const hle_picture_t *picture, float expand, long double max_steps, const char *what)
{
    const std::vector<model_point> want = model_expansion(picture->polygons[0], expand);
    const int count = hle_triangles(picture, expand);
    ASSERT_EQ(count, 3 * (static_cast<int>(want.size()) - 2)) << what;
    const std::vector<hle_vertex_t> got = outline(0, count);
    for (size_t j = 0; j < want.size(); j++) {
        EXPECT_LE(float_steps(got[j].x, want[j].x), max_steps) << what << " vertex " << j << " x";
        EXPECT_LE(float_steps(got[j].y, want[j].y), max_steps) << what << " vertex " << j << " y";
    }
}

TEST_F(HleTriangles, CollinearCornersAndSliversFollowTheExactArea)
{
    exact_vertices = 1;
    struct sliver_case {
        const char *what;
        float fx[3], fy[3];
    };
    // Far from the origin, float products round by up to 0.008 here: the
    // collinear corners came out at -0.002, the -0.0026 sliver at 0 and the
    // +0.0011 sliver at -0.004.
    const sliver_case cases[] = {
        {"exactly collinear", {12.5234375f, 15.5234375f, 18.5234375f}, {-70.75f, -69.75f, -68.75f}},
        {"A = -0.0026", {-126.639473f, 105.896255f, 44.2570686f}, {-22.6835308f, -85.8967514f, -69.1405716f}},
        {"A = +0.0011", {-69.4038773f, 139.655945f, 75.9766159f}, {-33.3698616f, -82.9938354f, -67.8784409f}},
    };
    for (const sliver_case &c : cases) {
        picture->polygon_count = 0;
        add({{c.fx[0], c.fy[0]}, {c.fx[1], c.fy[1]}, {c.fx[2], c.fy[2]}});
        expect_model_outline(picture, 0.375f, 1, c.what);
    }
    // The collinear corners stay where they are: a line, drawn as nothing.
    picture->polygon_count = 0;
    add({{cases[0].fx[0], cases[0].fy[0]}, {cases[0].fx[1], cases[0].fy[1]}, {cases[0].fx[2], cases[0].fy[2]}});
    ASSERT_EQ(hle_triangles(picture, 0.375f), 3);
    EXPECT_FLOAT_EQ(hle_vertices[0].x, 172.5234375f);
    EXPECT_FLOAT_EQ(hle_vertices[0].y, 183.75f);
}

TEST_F(HleTriangles, EdgesShorterThanAPixelAreMovedOutToo)
{
    // Every edge with any length gets its unit normal: a short edge is
    // pushed out by the full expansion like a long one.
    exact_vertices = 1;
    const std::vector<std::pair<double, double>> polygons[] = {
        {{0, 0}, {20, 0}, {20.4, 0.3}, {0, 10}},
        {{-30.5, 12.25}, {-30.25, 12.5}, {-10, 40}},
        {{5, 5}, {5.5, 5}, {5.5, -15}, {5, -15}},
    };
    for (const auto &corners : polygons) {
        picture->polygon_count = 0;
        add(corners);
        expect_model_outline(picture, 0.375f, 1, "short edge");
    }
}

TEST_F(HleTriangles, OrdinaryPolygonsMatchTheRuleToTheLastBit)
{
    exact_vertices = 1;
    // Convex triangles and quadrilaterals of either winding anywhere in and
    // around the picture, from a fixed sequence.
    uint32_t seed = 12345;
    auto next = [&seed](double low, double high) {
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<double>(seed >> 8) / 16777216.0;
    };
    for (int i = 0; i < 2000; i++) {
        picture->polygon_count = 0;
        const int n = 3 + i % 2;
        const double cx = next(-200, 200), cy = next(-120, 120), r = next(2, 60), a0 = next(0, 6.28);
        std::vector<std::pair<double, double>> corners;
        for (int k = 0; k < n; k++) {
            double a = a0 + (i % 4 < 2 ? 1 : -1) * (k * 6.28 / n + next(0, 0.8));
            corners.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        add(corners);
        expect_model_outline(picture, static_cast<float>(next(0.1, 0.375)), 1, "ordinary polygon");
        if (HasFailure())
            break;
    }
}

TEST_F(HleTriangles, DrawnWithSkipsPerVertexMode)
{
    add({{0, 0}, {10, 0}, {10, 10}}).drawn_with = HLE_DRAWN_BOTH;
    add({{0, 0}, {10, 0}, {10, 10}}, 0x2200).drawn_with = HLE_DRAWN_SH2_ONLY;
    add({{0, 0}, {10, 0}, {10, 10}}, 0x3300).drawn_with = HLE_DRAWN_EXACT_ONLY;
    // Rounded: polygons 0 and 1.
    ASSERT_EQ(hle_triangles(picture, 0.0f), 6);
    EXPECT_EQ(hle_vertices[0].index, 0x41u);
    EXPECT_EQ(hle_vertices[3].index, 0x22u);
    // Exact: polygons 0 and 2 (right angle mitred, two bevels: 5 vertices each).
    exact_vertices = 1;
    ASSERT_EQ(hle_triangles(picture, 0.375f), 18);
    EXPECT_EQ(hle_vertices[0].index, 0x41u);
    EXPECT_EQ(hle_vertices[9].index, 0x33u);
}

TEST_F(HleTriangles, HudPolygonsFollowTheHudToTheSides)
{
    widescreen = WIDESCREEN_16_9;   // 58 columns a side
    add({{0, 0}, {10, 0}, {10, 10}}).hud_anchor = -21;   // 3D polygon: never moves
    picture->hud_from = 1;
    const int anchors[] = {-21, -20, 20, 21, -300, 300};
    const float moved[] = {-58, 0, 0, 58, -58, 58};
    for (int anchor : anchors)
        add({{0, 0}, {10, 0}, {10, 10}}).hud_anchor = anchor;
    for (int exact = 0; exact < 2; exact++) {
        exact_vertices = exact;
        const float base = exact ? 160.0f : 160.5f;
        for (int moving = 0; moving < 2; moving++) {
            moving_hud = moving;
            int count = hle_triangles(picture, 0.0f);
            int per = exact ? 9 : 3;   // expand 0 still bevels the two 45-degree corners
            ASSERT_EQ(count, 7 * per);
            EXPECT_FLOAT_EQ(hle_vertices[0].x, base) << "3D polygon";
            for (int k = 0; k < 6; k++)
                EXPECT_FLOAT_EQ(hle_vertices[(k + 1) * per].x, base + (moving ? moved[k] : 0))
                    << "anchor " << anchors[k] << " moving " << moving << " exact " << exact;
        }
    }
}

TEST_F(HleTriangles, ExpansionFollowsTheImageWidth)
{
    widescreen = WIDESCREEN_OFF;
    EXPECT_FLOAT_EQ(hle_expand_for_width(1280), 0.1875f);
    EXPECT_FLOAT_EQ(hle_expand_for_width(320), 0.375f);
    EXPECT_FLOAT_EQ(hle_expand_for_width(640), 0.375f);
    EXPECT_FLOAT_EQ(hle_expand_for_width(960), 0.25f);
    widescreen = WIDESCREEN_16_9;   // 436 columns
    EXPECT_FLOAT_EQ(hle_expand_for_width(1744), 0.1875f);
}

TEST_F(HleTriangles, AFullPictureOfBevelledQuadsFitsTheArray)
{
    exact_vertices = 1;
    // A zigzag turns sharply at all four corners: eight vertices, six
    // triangles, the most one polygon can yield, for every polygon.
    for (int i = 0; i < HLE_MAX_POLYGONS; i++)
        add({{0, 0}, {20, 1}, {1, 2}, {20, 4}});
    EXPECT_EQ(hle_triangles(picture, 0.375f), HLE_MAX_VERTICES);
}

} // namespace
