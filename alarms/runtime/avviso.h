#pragma once
// A message of the monitor or of the alarm window: a window of the program
// itself, so that the program knows while it is open. The program does not
// wait for its OK (the monitor's watch and due test, the alarm window's reads
// and writes of its file go on), and while it is open the same problem opens
// no second one. Each kind of problem has a window of its own (a class of
// its own), so that one problem never takes the place of another.
#include <string>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace alarms {

class Avviso : public ui::Form {
  public:
    // `titolo`: the program's title, the window's caption.
    Avviso(const std::string& nome, const std::string& titolo);
    // The text shown (lines split by "\n").
    const std::string& testo_mostrato() const { return testo_; }
    void mostra(const std::string& testo);

  private:
    std::string testo_;
};

// Shows `testo` in the message window F, unless that window is open and
// already shows it; a window open with another text shows the new one. True
// when the message was shown anew.
template <class F>
bool avvisa_una_volta(const std::string& testo) {
    auto& a = ui::app();
    if (F* aperto = a.loaded_form<F>();
        aperto && aperto->visible() && aperto->testo_mostrato() == testo)
        return false;
    a.form<F>().mostra(testo);
    return true;
}

namespace mon {

// The monitor's message about its appointment file.
class AvvisoTempallo : public Avviso {
  public:
    AvvisoTempallo() : AvvisoTempallo("AvvisoTempallo") {}
    explicit AvvisoTempallo(const std::string& nome) : Avviso(nome, "Tempallo") {}
};

// The box of a choice the file did not take: a window of its own beside the
// one about the file.
class AvvisoScelta : public AvvisoTempallo {
  public:
    AvvisoScelta() : AvvisoTempallo("AvvisoScelta") {}
};

// What an alarm window did that the file could not take, handed to the
// monitor, which writes it once the file takes it (text 199).
class AvvisoInSospeso : public AvvisoTempallo {
  public:
    AvvisoInSospeso() : AvvisoTempallo("AvvisoInSospeso") {}
};

// The record of what is still to be written cannot be read (text 150).
class AvvisoRecordSospesi : public AvvisoTempallo {
  public:
    AvvisoRecordSospesi() : AvvisoTempallo("AvvisoRecordSospesi") {}
};

// The monitor's message about its file (AvvisoTempallo) or of the kind F.
template <class F = AvvisoTempallo>
bool avvisa_una_volta(const std::string& testo) {
    return alarms::avvisa_una_volta<F>(testo);
}

}  // namespace mon

}  // namespace alarms
