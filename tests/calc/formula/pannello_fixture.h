#pragma once
// A fresh start with the main window's formula panel open, a main window
// that keeps the program lines it would record, and a replay line built from
// a recorded text, for the tool windows the panel opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/tape/replay.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"

namespace calc::test {

struct Form1Spia : Form1 {
    void inserisci() override { programma.push_back(rt::trim(sh().linea_programma.str())); }
    std::vector<std::string> programma;
};

// A recorded line as the runner reads it: the name before "(", the argument
// up to the last ")".
class LineaProva : public LineaReplay {
  public:
    explicit LineaProva(const std::string& record) {
        linea = record;
        auto aperta = record.find('(');
        nome = rt::trim(record.substr(0, aperta));
        auto chiusa = record.rfind(')');
        argomento = aperta == std::string::npos || chiusa == std::string::npos || chiusa < aperta
                        ? std::string()
                        : record.substr(aperta + 1, chiusa - aperta - 1);
        if (rt::is_numeric(argomento)) valore = rt::val(argomento);
    }

  protected:
    std::string leggi_pezzo(int) override { return {}; }
    void salta_pezzi(int) override {}
};

class PannelloAperto : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = prova::avvio_pulito();
        rt::set_number_marks({",", "."});
        Shared& s = sh();
        impostazioni::valori_iniziali(s);
        s.lingua = "it";
        s.decimali = 2;
        s.radianti = 1;
        s.fattore_angolo = 1;
        s.titolo = "Quorvant";
        f = &ui::app().form<Form1Spia>();
        f->show();
        f->apri_f_Click();
        f->programma.clear();
    }
    void TearDown() override { ui::app().reset(); }
    void formula(const std::string& t) { f->c("display").set_text(t); }

    svc::Fakes fakes;
    Form1Spia* f = nullptr;
};

}  // namespace calc::test
