#pragma once
// Start of a program with real windows, and what GUI tests need to look at
// and drive those windows.
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/services/services.h"
#include "platform/ui/form.h"

namespace qtv {

// Creates the Qt application, installs the real services (Qt clipboard,
// dialogs and beep), sets the view and the program's title, runs `start`
// through the dispatcher and then the loop, until the program ends or no
// form is loaded. Returns the exit code (0). `folders` says how the data
// folder is taken.
int run_application(int argc, char** argv, const std::string& title, std::function<void()> start,
                    const svc::FolderChoice& folders = {});

// The window of a loaded form rendered as it is now (a null image when the
// form has no window). Works offscreen.
QImage grab(ui::Form& form);
bool save_screenshot(ui::Form& form, const std::string& png_path);

// The widget that mirrors a control (the client area for a form), nullptr
// when there is none.
QWidget* widget_for(ui::Control& control);

}  // namespace qtv
