/*
 * Builds the closing notice: one bold, centred label, no control box and no minimise or maximise
 * buttons, an empty caption, sized to the layout plus the frame, and hidden until shown.
 */
#include "alarms/editor/splash.h"

namespace alarms {

namespace {

const ui::Font kGrassetto{"MS Sans Serif", 9.6, true};

// clang-format off
const ui::ControlSpec kLayout[] = {
    {ui::Kind::Label, "Label1", -1, "", 360, 240, 1932, 252, "C L O S I N G . . . ",
     ui::spec::AlignCenter | ui::spec::Transparent | ui::spec::Bold, &kGrassetto, -1, 0xFF0000},
};
// clang-format on

}  // namespace

Form3::Form3() : ui::Form("Form3") {
    build(kLayout);
    border_style = 3;
    control_box = false;
    min_button = false;
    max_button = false;
    set_caption("");
    move(0, 0, 2388 + frame_width(), 684 + frame_height());
    set_visible(false);
}

}  // namespace alarms
