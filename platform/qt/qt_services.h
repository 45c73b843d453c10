#pragma once
// The services that need the window system: clipboard, message and input
// boxes, and the beep (wave files still play through the system's player).
#include <memory>

#include "platform/services/services.h"

namespace qtv {

class QtClipboard : public svc::Clipboard {
  public:
    std::string text() override;
    void set_text(const std::string& text) override;
};

// Message boxes with the classic button sets and icons, and input boxes; their
// buttons carry the program's words (ui::button_word) where it gives them.
class QtDialogs : public svc::Dialogs {
  public:
    int message(const std::string& text, int buttons = 0, const std::string& title = {}) override;
    // A box that is not modal: shown, and left to the user; it goes when closed.
    void notice(const std::string& text, int icon = 0, const std::string& title = {}) override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& initial) override;
};

// Wave files through `waves`, the beep through Qt.
class QtSound : public svc::Sound {
  public:
    explicit QtSound(std::shared_ptr<svc::Sound> waves) : waves_(std::move(waves)) {}
    void play(const std::string& wave_path) override;
    void beep() override;

  private:
    std::shared_ptr<svc::Sound> waves_;
};

}  // namespace qtv
