#pragma once
// The monitor's message about its appointment file: a window of the monitor
// itself, so that the monitor knows while it is open. The program does not
// wait for its OK (the watch and the due test go on), and while it is open
// the same problem opens no second one.
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace alarms::mon {

class AvvisoTempallo : public ui::Form {
  public:
    AvvisoTempallo() : AvvisoTempallo("AvvisoTempallo") {}
    explicit AvvisoTempallo(const std::string& nome);
    // The text shown (lines split by "\n").
    const std::string& testo_mostrato() const { return testo_; }
    void mostra(const std::string& testo);

  private:
    std::string testo_;
};

// The box of a choice the file did not take: a window of its own beside the
// one about the file.
class AvvisoScelta : public AvvisoTempallo {
  public:
    AvvisoScelta() : AvvisoTempallo("AvvisoScelta") {}
};

// Shows `testo` in the monitor's message window F, unless that window is
// open and already shows it; a window open with another text shows the new
// one. True when the message was shown anew.
template <class F = AvvisoTempallo>
bool avvisa_una_volta(const std::string& testo) {
    auto& a = ui::app();
    if (F* aperto = a.loaded_form<F>(); aperto && aperto->visible() && aperto->testo_mostrato() == testo)
        return false;
    a.form<F>().mostra(testo);
    return true;
}

}  // namespace alarms::mon
