#pragma once
// The monitor's message about its appointment file: a window of the monitor
// itself, so that the monitor knows while it is open. The program does not
// wait for its OK (the watch and the due test go on), and while it is open
// the same problem opens no second one.
#include <string>

#include "platform/ui/form.h"

namespace alarms::mon {

class AvvisoTempallo : public ui::Form {
  public:
    AvvisoTempallo();
    // The text shown (lines split by "\n").
    const std::string& testo_mostrato() const { return testo_; }
    void mostra(const std::string& testo);

  private:
    std::string testo_;
};

// Shows `testo` in the monitor's message window, unless that window is
// open and already shows it; a window open with another text shows the new
// one. True when the message was shown anew.
bool avvisa_una_volta(const std::string& testo);

}  // namespace alarms::mon
