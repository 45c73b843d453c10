/*
 * Implements the pixel surfaces and clipped raster copies: each surface holds its pixels row by
 * row in one vector, and each rectangle operation first passes through clip_blit, which cuts the
 * rectangle one axis at a time with clip_axis before any pixel is touched. fill_rect reuses
 * clip_blit with the surface as its own source, and blit first copies the clipped source area
 * aside when source and target are the same surface.
 */
#include "platform/ui/surface.h"

#include <algorithm>

namespace ui {

namespace {

// Cuts one axis: the start in the target and in the source, and the length,
// to [0, target) and [0, source). Works in 64 bits so that no sum of the
// callers' numbers overflows.
bool clip_axis(std::int64_t target, std::int64_t& d, std::int64_t& len, std::int64_t source,
               std::int64_t& s) {
    // Nothing is copied when the length or either extent is zero or negative.
    if (len <= 0 || target <= 0 || source <= 0) return false;
    // A negative target start drops that many pixels from the front and moves the source start by
    // as much; for example d = -3, s = 5, len = 10 gives d = 0, s = 8, len = 7.
    if (d < 0) {
        s -= d;
        len += d;
        d = 0;
    }
    // A negative source start is cut the same way, moving the target start instead.
    if (s < 0) {
        d -= s;
        len += s;
        s = 0;
    }
    // The length is then cut so that neither end runs past the target or the source.
    len = std::min({len, target - d, source - s});
    return len > 0;
}

}  // namespace

Surface::Surface(int width, int height, std::int32_t color)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), color) {
    // A zero in one dimension makes both zero, so every empty surface compares equal to a default
    // one.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
}

std::int32_t Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void Surface::set_pixel(int x, int y, std::int32_t color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = color;
}

void Surface::fill(std::int32_t color) {
    std::fill(pixels_.begin(), pixels_.end(), color);
}

void Surface::fill_rect(int x, int y, int width, int height, std::int32_t color) {
    // The surface stands as its own source here, so only its bounds cut the rectangle.
    BlitRect r = clip_blit(width_, height_, x, y, width, height, width_, height_, x, y);
    for (int j = 0; j < r.height; ++j)
        for (int i = 0; i < r.width; ++i)
            set_pixel(r.dx + i, r.dy + j, color);
}

BlitRect clip_blit(int target_width, int target_height, int dx, int dy, int width, int height,
                   int source_width, int source_height, int sx, int sy) {
    std::int64_t x = dx, y = dy, w = width, h = height, u = sx, v = sy;
    if (!clip_axis(target_width, x, w, source_width, u) ||
        !clip_axis(target_height, y, h, source_height, v))
        return {};
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(u),
            static_cast<int>(v), static_cast<int>(w), static_cast<int>(h)};
}

BlitRect blit(Surface& target, int dx, int dy, int width, int height, const Surface& source, int sx,
              int sy, RasterOp op) {
    BlitRect r = clip_blit(target.width(), target.height(), dx, dy, width, height, source.width(),
                           source.height(), sx, sy);
    if (r.empty()) return r;
    // A copy within one surface reads the source as it was before the copy.
    Surface copia;
    const Surface* from = &source;
    int ox = r.sx, oy = r.sy;
    if (&target == &source) {
        // Overlapping source and target areas would otherwise read pixels that this same copy has
        // already overwritten.
        copia = Surface(r.width, r.height);
        for (int j = 0; j < r.height; ++j)
            for (int i = 0; i < r.width; ++i)
                copia.set_pixel(i, j, source.pixel(r.sx + i, r.sy + j));
        from = &copia;
        ox = oy = 0;
    }
    for (int j = 0; j < r.height; ++j) {
        for (int i = 0; i < r.width; ++i) {
            std::int32_t s = from->pixel(ox + i, oy + j);
            std::int32_t d = target.pixel(r.dx + i, r.dy + j);
            switch (op) {
                case RasterOp::Copy:
                    d = s;
                    break;
                case RasterOp::And:
                    d &= s;
                    break;
                case RasterOp::Xor:
                    d ^= s;
                    break;
            }
            target.set_pixel(r.dx + i, r.dy + j, d);
        }
    }
    return r;
}

}  // namespace ui
