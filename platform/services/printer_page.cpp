// The drawing page of a printer: the origin, pen, fill and current position
// turn each drawing into one page operation in twips of the printable area.
#include "platform/services/printer.h"

namespace svc {

void Printer::set_origin(double left, double top) {
    origin_left_ = left;
    origin_top_ = top;
}

// Each drawing subtracts the origin from the caller's coordinates. With an origin left of -1800,
// x1 = 0 becomes op.x1 = 1800 twips from the printable area's left edge. The current position
// keeps the caller's coordinates of the second end point. Only kDotStyle gives a dotted line; any
// other style draws solid.
void Printer::line(double x1, double y1, double x2, double y2, std::int32_t color) {
    PageOp op;
    op.type = PageOp::Line;
    op.x1 = x1 - origin_left_;
    op.y1 = y1 - origin_top_;
    op.x2 = x2 - origin_left_;
    op.y2 = y2 - origin_top_;
    op.color = color;
    op.width = draw_width;
    op.dotted = draw_style == kDotStyle;
    current_x = x2;
    current_y = y2;
    draw(op);
}

void Printer::box(double x1, double y1, double x2, double y2, std::int32_t color, bool filled) {
    PageOp op;
    op.type = filled ? PageOp::FilledBox : PageOp::Box;
    op.x1 = x1 - origin_left_;
    op.y1 = y1 - origin_top_;
    op.x2 = x2 - origin_left_;
    op.y2 = y2 - origin_top_;
    op.color = color;
    op.width = draw_width;
    // A filled box has no outline to draw dotted.
    op.dotted = !filled && draw_style == kDotStyle;
    current_x = x2;
    current_y = y2;
    draw(op);
}

void Printer::pset(double x, double y, std::int32_t color) {
    PageOp op;
    op.type = PageOp::Point;
    // A point is an op whose two corners coincide, with the pen width as its size.
    op.x1 = op.x2 = x - origin_left_;
    op.y1 = op.y2 = y - origin_top_;
    op.color = color;
    op.width = draw_width;
    current_x = x;
    current_y = y;
    draw(op);
}

void Printer::circle(double x, double y, double radius, std::int32_t color) {
    PageOp op;
    op.type = PageOp::Circle;
    op.x1 = x - origin_left_;
    op.y1 = y - origin_top_;
    // The radius is a length, not a position, so the origin is not subtracted from it.
    op.x2 = radius;
    op.color = color;
    op.width = draw_width;
    op.filled = fill_solid;
    // Without a solid fill, fill_color is stored as 0, so two unfilled circles compare equal
    // whatever fill colour was set.
    op.fill_color = fill_solid ? fill_color : 0;
    current_x = x;
    current_y = y;
    draw(op);
}

void Printer::print_text(const std::string& text) {
    // The height is measured before the position moves, and it sets both the text's bottom and the
    // next line's top.
    const double height = text_height(text);
    PageOp op;
    op.type = PageOp::Text;
    op.x1 = op.x2 = current_x - origin_left_;
    op.y1 = current_y - origin_top_;
    op.y2 = op.y1 + height;
    op.text = text;
    // x goes back to the printable area's left edge in caller coordinates. With origin left -1800,
    // current_x becomes -1800, which is op.x1 = 0.
    current_x = origin_left_;
    current_y += height;
    draw(op);
}

}  // namespace svc
