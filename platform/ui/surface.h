#pragma once
// Off-screen pixel surfaces and the raster copies between them: a plain copy,
// AND and XOR. Colours are RGB numbers (red + 256 green + 65536 blue); the
// raster operations combine them bit by bit. Every copy is clipped to both
// surfaces, so a rectangle reaching past an edge writes and reads only the
// pixels that are there.
#include <cstdint>
#include <vector>

namespace ui {

class Surface {
  public:
    Surface() = default;
    // Width and height in pixels (negative counts as 0), every pixel `color`.
    Surface(int width, int height, std::int32_t color = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // The pixel at (x, y); -1 outside the surface.
    std::int32_t pixel(int x, int y) const;
    // Ignored outside the surface.
    void set_pixel(int x, int y, std::int32_t color);
    void fill(std::int32_t color);
    // The part of the rectangle that lies on the surface.
    void fill_rect(int x, int y, int width, int height, std::int32_t color);
    // Row by row, top row first.
    const std::vector<std::int32_t>& pixels() const { return pixels_; }
    bool operator==(const Surface&) const = default;

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::int32_t> pixels_;
};

enum class RasterOp { Copy, And, Xor };

// The rectangle a copy really touches: `width` by `height` pixels from the
// source's (sx, sy) to the target's (dx, dy), cut to both surfaces. Empty
// (width or height 0) when nothing overlaps.
struct BlitRect {
    int dx = 0, dy = 0, sx = 0, sy = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};
BlitRect clip_blit(int target_width, int target_height, int dx, int dy, int width, int height,
                   int source_width, int source_height, int sx, int sy);

// Copies `width` by `height` pixels of `source` from (sx, sy) to `target` at
// (dx, dy), combined by `op`, clipped to both surfaces. Source and target may
// be the same surface. Returns the rectangle written.
BlitRect blit(Surface& target, int dx, int dy, int width, int height, const Surface& source, int sx,
              int sy, RasterOp op = RasterOp::Copy);

}  // namespace ui
