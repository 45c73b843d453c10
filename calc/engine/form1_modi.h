#pragma once
// The switch shared by the layouts of the RPN panel (TRI, FIN, CAL): a layout
// key turns its layout on, or off when it is already on, from the default
// layout each time.
#include <functional>

namespace calc {

class Form1;

enum class ModoPannello { tri, fin, cal };

// Turns layout `modo` on, or off when it is on. The panel is hidden while it
// changes; the other layouts are turned off and their pending returns
// dropped; the keys go back to the default layout (copy and paste at their
// default places) and the window takes the layout's help page. Turned on, the
// key state becomes the layout's; turned off, it is the normal one and the
// default layout stays. `dopo` runs last, before the panel shows again, told
// whether the layout is now on: it lays out the layout's own keys.
void commuta_modo(Form1& f, ModoPannello modo, const std::function<void(bool acceso)>& dopo);

}  // namespace calc
