/*
 * Checks the triangles built for filled and sliced images, without an engine or a scene. Helpers
 * build the mesh for one setting and reduce it to a total area and a centre of mass; the area
 * tells how much is filled and the centre on which side. Radial fills are also checked by the
 * angle at which their fan of points ends, since area follows the amount only at some steps. The
 * last test covers simple images, which ignore the fill amount, and sliced ones, whose borders
 * keep their width until the rectangle gets too narrow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/ui/UiImage.h"
#include "platform/ui/UiImageMesh.h"

using namespace Pelk;

namespace {

using FM = UiImage::FillMethod;

struct Coverage {
    float area = 0;
    Vector2 centroid;
};

// Reads the vertices as a plain triangle list, three at a time. Areas are taken without sign, so
// winding does not matter, and triangles that overlap are counted twice, which makes an overlap
// show up as too much area.
Coverage Cover(const std::vector<UiVertex>& v) {
    Coverage c;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        Vector2 a = v[i].position, b = v[i + 1].position, d = v[i + 2].position;
        float area = std::fabs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) * 0.5f;
        c.area += area;
        // A triangle's centroid is the mean of its corners; weighting it by area and dividing by
        // the total below gives the centre of the whole shape.
        c.centroid += (a + b + d) * (area / 3.0f);
    }
    // An empty mesh, as for amount 0, has no area to divide by.
    if (c.area > 0) c.centroid = c.centroid / c.area;
    return c;
}

std::vector<UiVertex> Mesh(FM method, int origin, bool clockwise, float amount,
                           Rect r = {-100, -50, 200, 100}) {
    UiImage image;
    image.imageType = UiImage::Type::Filled;
    image.fillMethod = method;
    image.fillOrigin = origin;
    image.fillClockwise = clockwise;
    image.SetFillAmount(amount);
    std::vector<UiVertex> out;
    UiImageMesh::Append(image, r, ScreenMap{}, Color::white(), out);
    return out;
}

TEST(UiImageFill, EveryMethodCoversItsFillAmountOfTheRectangle) {
    for (FM method : {FM::Horizontal, FM::Vertical, FM::Radial90, FM::Radial180, FM::Radial360}) {
        const bool linear = method == FM::Horizontal || method == FM::Vertical;
        for (int origin = 0; origin < 4; ++origin) {
            for (float amount : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
                // Radial fills grow by angle: on a square their area matches the amount at the
                // symmetric steps only.
                bool symmetric = amount == 0.0f || amount == 0.5f || amount == 1.0f ||
                                 (method == FM::Radial360 && amount == 0.25f);
                // For example, Radial90 at 0.25 sweeps 22.5 degrees from a corner and covers
                // tan(22.5°) / 2 = 0.207 of the square, not 0.25.
                if (!linear && !symmetric) continue;
                // The direction alternates with the origin, so both directions are exercised
                // without another loop. The linear methods run with origins 2 and 3 too, and must
                // still cover their amount.
                auto v = Mesh(method, origin, origin % 2 == 0, amount, {-50, -50, 100, 100});
                EXPECT_NEAR(Cover(v).area / 10000.0f, amount, 1e-4f)
                    << "method " << static_cast<int>(method) << " origin " << origin << " amount " << amount;
                for (const UiVertex& p : v) {
                    // Picture coordinates follow the position, so the picture is cut, not squeezed.
                    EXPECT_NEAR(p.uv.x, (p.position.x + 50) / 100, 1e-5f);
                    EXPECT_NEAR(p.uv.y, (p.position.y + 50) / 100, 1e-5f);
                }
            }
        }
    }
}

// The end angle is the start angle plus or minus amount x sweep, counted anticlockwise from the
// right. Radial360 from the top (90) clockwise by 0.1 x 360 = 36 ends at 54; Radial90 with origin
// 2 starts at -180 and turns anticlockwise by 27 to -153.
TEST(UiImageFill, RadialFillsEndAtTheirShareOfTheSweep) {
    struct Case {
        FM method;
        int origin;
        bool clockwise;
        float amount;
        float endDegrees;
    } cases[] = {
        {FM::Radial360, 2, true, 0.1f, 54},   {FM::Radial360, 2, false, 0.1f, 126},
        {FM::Radial360, 0, true, 0.6f, 54},   {FM::Radial180, 0, true, 0.3f, 126},
        {FM::Radial180, 1, false, 0.3f, -36}, {FM::Radial90, 0, true, 0.3f, 63},
        {FM::Radial90, 2, false, 0.3f, -153},
    };
    for (const Case& c : cases) {
        UiImage image;
        image.imageType = UiImage::Type::Filled;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        std::vector<Vector2> fan;
        UiImageMesh::RadialFan(image, {-50, -50, 100, 100}, fan);
        // Stops the test here, as front() and back() below need a filled list.
        ASSERT_GE(fan.size(), 3u);
        // The first point is the pivot of the fan and the last lies on the closing edge, so their
        // difference points along the end of the fill.
        Vector2 d = fan.back() - fan.front();
        // atan2 stays within -180 to 180: from -90 clockwise by 216 is -306, which reads as 54.
        EXPECT_NEAR(std::atan2(d.y, d.x) * Mathf::Rad2Deg, c.endDegrees, 1e-3f)
            << "method " << static_cast<int>(c.method) << " origin " << c.origin << " cw " << c.clockwise;
    }
}

// Horizontal from origin 0 at 0.3 fills x from -50 to -20, so its centre is at (-35, 0) and the
// signs are (-1, 0). Radial90 from origin 0, clockwise to the diagonal, fills the upper left
// triangle with its centre near (-17, 17).
TEST(UiImageFill, OriginsAndDirectionsDecideWhereTheFillStarts) {
    struct Case {
        FM method;
        int origin;
        bool clockwise;
        float amount;
        Vector2 centroidSign;  // which side of the centre the filled part lies on (0: centred)
    } cases[] = {
        {FM::Horizontal, 0, true, 0.3f, {-1, 0}},
        {FM::Horizontal, 1, true, 0.3f, {1, 0}},
        {FM::Vertical, 0, true, 0.3f, {0, -1}},
        {FM::Vertical, 1, true, 0.3f, {0, 1}},
        // From the top, clockwise: the upper-right quarter first.
        {FM::Radial360, 2, true, 0.25f, {1, 1}},
        {FM::Radial360, 2, false, 0.25f, {-1, 1}},
        {FM::Radial360, 0, true, 0.25f, {-1, -1}},
        {FM::Radial360, 1, true, 0.25f, {1, -1}},
        {FM::Radial180, 0, true, 0.5f, {-1, 0}},
        {FM::Radial180, 0, false, 0.5f, {1, 0}},
        {FM::Radial90, 0, true, 0.5f, {-1, 1}},
        {FM::Radial90, 0, false, 0.5f, {1, -1}},
    };
    for (const Case& c : cases) {
        Coverage cov = Cover(Mesh(c.method, c.origin, c.clockwise, c.amount, {-50, -50, 100, 100}));
        // Less than one unit off, on a square 100 wide, counts as centred, so rounding cannot turn
        // a 0 into a side.
        auto sign = [](float x) { return std::fabs(x) < 1.0f ? 0.0f : (x > 0 ? 1.0f : -1.0f); };
        EXPECT_EQ(sign(cov.centroid.x), c.centroidSign.x)
            << "method " << static_cast<int>(c.method) << " origin " << c.origin << " cw " << c.clockwise;
        EXPECT_EQ(sign(cov.centroid.y), c.centroidSign.y)
            << "method " << static_cast<int>(c.method) << " origin " << c.origin << " cw " << c.clockwise;
    }
}

TEST(UiImageFill, SimpleImagesIgnoreTheAmountAndSlicedOnesKeepTheirBorders) {
    UiImage image;
    image.SetFillAmount(0.3f);
    std::vector<UiVertex> simple;
    UiImageMesh::Append(image, {0, 0, 200, 100}, ScreenMap{}, Color::white(), simple);
    EXPECT_NEAR(Cover(simple).area, 20000.0f, 1e-2f);

    auto sprite = std::make_shared<Sprite>();
    // Only the size and borders are set: the mesh is built without any pixels.
    sprite->width = sprite->height = 32;
    for (float& b : sprite->border) b = 8;
    image.sprite.asset = sprite;
    image.imageType = UiImage::Type::Sliced;
    std::vector<UiVertex> sliced;
    // The map takes x to 10 + 2x, so the column edges 0, 8, 192 and 200 land on 10, 26, 394 and
    // 410.
    UiImageMesh::Append(image, {0, 0, 200, 100}, ScreenMap{{10, 20}, {2, 0}, {0, 2}}, Color::white(), sliced);
    // Nine patches of two triangles each.
    EXPECT_EQ(sliced.size(), 9u * 6u);
    std::set<float> xs, us;
    for (const UiVertex& v : sliced) {
        xs.insert(v.position.x);
        us.insert(v.uv.x);
    }
    // Mapped through a 2x scale and an offset: the borders stay 8 units (16 pixels) wide.
    EXPECT_EQ(xs, (std::set<float>{10, 26, 394, 410}));
    // The borders take 8 of the picture's 32 pixels, a quarter on each side.
    EXPECT_EQ(us, (std::set<float>{0, 0.25f, 0.75f, 1}));

    // Narrower than its borders, the borders shrink together.
    std::vector<UiVertex> narrow;
    UiImageMesh::Append(image, {0, 0, 8, 100}, ScreenMap{}, Color::white(), narrow);
    for (const UiVertex& v : narrow) EXPECT_LE(v.position.x, 8.0f);
    // Two 8-unit borders do not fit into 8 units. Kept at full width they would overlap or stick
    // out, and the area would exceed 8 x 100.
    EXPECT_NEAR(Cover(narrow).area, 800.0f, 1e-2f);
}

}  // namespace
