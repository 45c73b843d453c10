// Off-screen pixel surfaces: copy, AND and XOR blits clipped to both
// surfaces, copies within one surface, and a control showing pixel copies.
#include "platform/ui/surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "tests/platform/ui/ui_fixture.h"

namespace uitest {
namespace {

// A surface whose every pixel tells where it is.
ui::Surface numbered(int w, int h, int base) {
    ui::Surface s(w, h);
    // Each pixel holds base + 1000 * y + x, so pixel (3, 2) of numbered(12, 8, 1) is 2004. With
    // widths under 1000 no two pixels of one surface share a value. The bases used here (1, 7,
    // 500000, 900000) also keep source and target values apart, so a misplaced copy shows up.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.set_pixel(x, y, base + 1000 * y + x);
    return s;
}

// The copy pixel by pixel, each pixel checked against both surfaces.
ui::Surface reference(ui::Surface target, int dx, int dy, int w, int h, const ui::Surface& source,
                      int sx, int sy, ui::RasterOp op) {
    const ui::Surface before = target;
    // Positions are summed in long long so that offsets near INT_MAX or INT_MIN cannot overflow
    // int. A zero or negative w or h runs the loops zero times, leaving the target as it came.
    for (long long j = 0; j < h; ++j) {
        for (long long i = 0; i < w; ++i) {
            long long tx = dx + i, ty = dy + j, ux = sx + i, uy = sy + j;
            // A pixel is written only where its target position and its source position both lie
            // inside their surfaces; this is the clipping the real blit is compared with.
            if (tx < 0 || ty < 0 || tx >= target.width() || ty >= target.height()) continue;
            if (ux < 0 || uy < 0 || ux >= source.width() || uy >= source.height()) continue;
            std::int32_t s = source.pixel(int(ux), int(uy)), d = before.pixel(int(tx), int(ty));
            // Copy takes the source pixel, And keeps the bits both share, and any other op XORs
            // them.
            d = op == ui::RasterOp::Copy ? s : op == ui::RasterOp::And ? (d & s) : (d ^ s);
            target.set_pixel(int(tx), int(ty), d);
        }
    }
    // The target was taken by value, so the caller's surface is untouched and this copy is the
    // expected result.
    return target;
}

TEST(Surface, BlitsAtTheEdgesWriteOnlyWhereBothSurfacesAre) {
    // For "left of and above the target", dx -4 and dy -2 with an 8 by 6 rectangle lose 4 columns
    // and 2 rows off the target. The result starts at target (0, 0) and source (4, 2) and covers 4
    // by 4, which is 8 - 4 by 6 - 2.
    struct Case {
        const char* what;
        int dx, dy, w, h, sx, sy;
        ui::BlitRect expected;
    };
    // Target 30 x 20, source 12 x 8.
    const Case cases[] = {
        {"inside", 2, 3, 5, 4, 1, 1, {2, 3, 1, 1, 5, 4}},
        {"past the target's right and bottom", 27, 18, 10, 10, 0, 0, {27, 18, 0, 0, 3, 2}},
        {"left of and above the target", -4, -2, 8, 6, 0, 0, {0, 0, 4, 2, 4, 4}},
        {"past the source's far edges", 0, 0, 100, 100, 10, 5, {0, 0, 10, 5, 2, 3}},
        {"before the source's start", 5, 5, 6, 6, -3, -2, {8, 7, 0, 0, 3, 4}},
        {"the whole source and more on every side",
         -50,
         -50,
         200,
         200,
         -50,
         -50,
         {0, 0, 0, 0, 12, 8}},
        {"wholly outside the target", 30, 0, 5, 5, 0, 0, {}},
        {"wholly outside the source", 0, 0, 5, 5, 12, 0, {}},
        {"zero and negative sizes", 1, 1, 0, -5, 0, 0, {}},
        {"the game's copy of 240 x 380 from (2, 3)", 0, 0, 240, 380, 2, 3, {0, 0, 2, 3, 10, 5}},
        {"huge numbers", INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX, {}},
        {"huge sizes from the origin", 0, 0, INT_MAX, INT_MAX, 0, 0, {0, 0, 0, 0, 12, 8}},
        {"huge negative start", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, {}},
    };
    const ui::Surface source = numbered(12, 8, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs under all three ops, each time on a fresh target, since And and Xor read
        // what the target held.
        for (ui::RasterOp op : {ui::RasterOp::Copy, ui::RasterOp::And, ui::RasterOp::Xor}) {
            ui::Surface target = numbered(30, 20, 500000);
            ui::BlitRect r = ui::blit(target, c.dx, c.dy, c.w, c.h, source, c.sx, c.sy, op);
            EXPECT_EQ(r.width, c.expected.width);
            EXPECT_EQ(r.height, c.expected.height);
            // Offsets are compared only for a non-empty result, because the empty expectations are
            // written as {}.
            if (!c.expected.empty()) {
                EXPECT_EQ(r.dx, c.expected.dx);
                EXPECT_EQ(r.dy, c.expected.dy);
                EXPECT_EQ(r.sx, c.expected.sx);
                EXPECT_EQ(r.sy, c.expected.sy);
            }
            // The reference walks every one of w * h positions, so the cases with sizes near
            // INT_MAX are checked by the returned rectangle alone.
            if (std::abs(static_cast<long long>(c.w)) < 1000 &&
                std::abs(static_cast<long long>(c.h)) < 1000) {
                EXPECT_EQ(target, reference(numbered(30, 20, 500000), c.dx, c.dy, c.w, c.h, source,
                                            c.sx, c.sy, op));
            }
        }
    }
}

TEST(Surface, RandomRectanglesAgreeWithThePixelByPixelCopy) {
    // The fixed seed makes the 2000 rectangles the same on every run, so a failure printed with
    // its n can be replayed.
    std::mt19937 gen(13);
    // These ranges include empty surfaces, zero and negative sizes, and starts beyond both edges
    // of either surface.
    std::uniform_int_distribution<int> pos(-40, 60), size(-5, 70), dim(0, 25);
    const ui::RasterOp ops[] = {ui::RasterOp::Copy, ui::RasterOp::And, ui::RasterOp::Xor};
    for (int n = 0; n < 2000; ++n) {
        ui::Surface source = numbered(dim(gen), dim(gen), 7);
        ui::Surface target = numbered(dim(gen), dim(gen), 900000);
        int dx = pos(gen), dy = pos(gen), w = size(gen), h = size(gen), sx = pos(gen),
            sy = pos(gen);
        ui::RasterOp op = ops[n % 3];
        // The expected surface is worked out before the blit, because the blit changes target in
        // place.
        ui::Surface expected = reference(target, dx, dy, w, h, source, sx, sy, op);
        ui::blit(target, dx, dy, w, h, source, sx, sy, op);
        ASSERT_EQ(target, expected) << n;
    }
}

TEST(Surface, AMaskThenASpriteDrawOverTheBackground) {
    constexpr std::int32_t kWhite = 0xFFFFFF, kBlack = 0, kGrass = 0x208020, kWool = 0xE0F0F0;
    ui::Surface field(6, 1, kGrass);
    // Cell 0 of a sheet: the sprite on black; cell 1: its mask, black on white.
    ui::Surface sheet(6, 2, kBlack);
    sheet.set_pixel(1, 0, kWool);
    sheet.set_pixel(2, 0, kWool);
    for (int x = 0; x < 6; ++x)
        sheet.set_pixel(x, 1, x == 1 || x == 2 ? kBlack : kWhite);
    // Only field columns 2 to 5 are reached, from sheet columns 0 to 3. The mask's black zeroes
    // field columns 3 and 4 and its white leaves the grass. The sprite's XOR then puts wool into
    // the zeroed pixels, while its black leaves the grass as it is.
    ui::blit(field, 2, 0, 6, 1, sheet, 0, 1, ui::RasterOp::And);
    ui::blit(field, 2, 0, 6, 1, sheet, 0, 0, ui::RasterOp::Xor);
    const std::int32_t expected[] = {kGrass, kGrass, kGrass, kWool, kWool, kGrass};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(field.pixel(x, 0), expected[x]) << x;
}

TEST(Surface, ACopyWithinOneSurfaceReadsItAsItWas) {
    ui::Surface s = numbered(10, 1, 0);
    // Source and target overlap, with the target ahead of the source. A copy that read pixels
    // already written would repeat 0, 1 across the row; the expected row shows every pixel read as
    // it was before the copy.
    ui::blit(s, 2, 0, 8, 1, s, 0, 0);
    const std::int32_t expected[] = {0, 1, 0, 1, 2, 3, 4, 5, 6, 7};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(s.pixel(x, 0), expected[x]) << x;
}

TEST(Surface, PixelsAndRectanglesOutsideChangeNothing) {
    ui::Surface s(3, 2, 5);
    s.set_pixel(-1, 0, 9);
    s.set_pixel(3, 0, 9);
    s.set_pixel(0, 2, 9);
    s.fill_rect(-5, -5, 6, 6, 1);  // reaches pixel (0, 0) only
    EXPECT_EQ(s.pixel(0, 0), 1);
    EXPECT_EQ(s.pixel(1, 0), 5);
    EXPECT_EQ(s.pixel(0, 1), 5);
    // A read outside the surface gives -1, and the writes above outside it changed nothing.
    EXPECT_EQ(s.pixel(3, 0), -1);
    EXPECT_EQ(s.pixel(0, -1), -1);
    // A zero or negative dimension makes an empty surface.
    EXPECT_TRUE(ui::Surface(0, 10).empty());
    EXPECT_TRUE(ui::Surface(-3, -3).empty());
}

using PixelsOnControls = UiTest;

TEST_F(PixelsOnControls, AFormShowsCopiesClippedToItsClientAreaAndKeepsTheTopOne) {
    auto& f = ui::app().form<TestForm<1>>();
    f.set_width(3000 + f.frame_width());    // 200 pixels
    f.set_height(1500 + f.frame_height());  // 100 pixels
    ASSERT_EQ(f.pixel_width(), 200);
    ASSERT_EQ(f.pixel_height(), 100);
    ui::Surface picture = numbered(50, 50, 3);
    // At 15 twips a pixel the client area is 200 by 100. A 240 by 380 copy placed at (180, 90)
    // keeps 20 by 10, so picture pixel (2, 3) lands at (180, 90) and pixel (21, 12) lands at (199,
    // 99).
    ui::BlitRect r = f.paint_pixels(picture, 2, 3, 240, 380, 180, 90);
    EXPECT_EQ(r.width, 20);
    EXPECT_EQ(r.height, 10);
    ASSERT_EQ(f.draw_ops().size(), 1u);
    const ui::DrawOp& op = f.draw_ops()[0];
    EXPECT_EQ(op.type, ui::DrawOp::Pixels);
    EXPECT_EQ(op.x1, 180);
    EXPECT_EQ(op.y1, 90);
    EXPECT_EQ(op.x2, 200);
    EXPECT_EQ(op.y2, 100);
    ASSERT_TRUE(op.pixels);
    EXPECT_EQ(op.pixels->width(), 20);
    EXPECT_EQ(op.pixels->pixel(0, 0), picture.pixel(2, 3));
    EXPECT_EQ(op.pixels->pixel(19, 9), picture.pixel(21, 12));

    // A later copy over the same place replaces it; one beside it stays.
    f.paint_pixels(picture, 0, 0, 30, 30, 170, 80);
    f.paint_pixels(picture, 0, 0, 5, 5, 0, 0);
    // The 30 by 30 copy at (170, 80) covers the whole first record, which was 180 to 200 by 90 to
    // 100, so it takes that record's place. The 5 by 5 copy at the origin overlaps nothing and is
    // added after it.
    ASSERT_EQ(f.draw_ops().size(), 2u);
    EXPECT_EQ(f.draw_ops()[0].x1, 170);
    EXPECT_EQ(f.draw_ops()[1].x1, 0);
    // Nothing on the client area: nothing recorded.
    f.paint_pixels(picture, 0, 0, 10, 10, 200, 0);
    // One copy starts at the client area's right edge and the other ends at its left edge, so
    // neither covers a pixel.
    f.paint_pixels(picture, 0, 0, 10, 10, -10, 0);
    EXPECT_EQ(f.draw_ops().size(), 2u);
    f.clear_drawing();
    EXPECT_TRUE(f.draw_ops().empty());
}

}  // namespace
}  // namespace uitest
