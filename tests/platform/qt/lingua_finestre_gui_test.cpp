// A language chosen while a dozen windows are open reaches every one of them
// at once, on the real Qt widgets: each window then shows what it shows when
// it is opened in that language, and the titles are the string table's.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "calc/complexvec/form31.h"
#include "calc/complexvec/form36.h"
#include "calc/engine/calendario.h"
#include "calc/engine/form1.h"
#include "calc/engine/form18.h"
#include "calc/engine/form2.h"
#include "calc/engine/form3.h"
#include "calc/engine/form32.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/registri.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/engine/strumenti.h"
#include "calc/solvers/form29.h"
#include "calc/solvers/form30.h"
#include "calc/solvers/form5.h"
#include "calc/solvers/form6.h"
#include "calc/tape/tape.h"
#include "calc/units/form28.h"
#include "calc/units/form40.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_view.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;

struct Lingua {
    const char* codice;
    const char* menu;
    int offset;
};
constexpr Lingua kLingue[] = {{"en", "eng", 200}, {"de", "deu", 400}, {"es", "spa", 600}};

// The texts a window shows on screen: its title, the texts of its buttons,
// labels and boxes, the rows of its lists, their tool tips, and its menus
// with their items.
std::vector<std::string> testi_mostrati(QWidget* finestra) {
    std::vector<std::string> t;
    if (!finestra) return t;
    t.push_back("title: " + finestra->windowTitle().toStdString());
    for (QWidget* w : finestra->findChildren<QWidget*>()) {
        QString s;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            s = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            s = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            s = e->text();
        else if (auto* e = qobject_cast<QTextEdit*>(w))
            s = e->toPlainText();
        else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
            s = e->toPlainText();
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                t.push_back("item: " + c->itemText(i).toStdString());
        if (auto* l = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < l->count(); ++i)
                t.push_back("item: " + l->item(i)->text().toStdString());
        if (!s.isEmpty()) t.push_back(s.toStdString());
        if (!w->toolTip().isEmpty()) t.push_back("tip: " + w->toolTip().toStdString());
    }
    std::function<void(QAction*)> voce = [&](QAction* a) {
        if (!a->text().isEmpty()) t.push_back("menu: " + a->text().toStdString());
        if (a->menu())
            for (QAction* b : a->menu()->actions())
                voce(b);
    };
    for (QMenuBar* bar : finestra->findChildren<QMenuBar*>())
        for (QAction* a : bar->actions())
            voce(a);
    return t;
}

// A window opened by the user and the text number of its title (0: a title
// that is not a text of the string table).
struct Aperta {
    const char* nome;
    std::function<ui::Form*()> forma;
    int titolo;
};

template <class F>
std::function<ui::Form*()> di() {
    return [] { return static_cast<ui::Form*>(ui::app().loaded_form<F>()); };
}

const std::vector<Aperta>& aperte() {
    static const std::vector<Aperta> a = {
        {"measures", di<calc::Form28>(), 122},   {"complex", di<calc::Form31>(), 183},
        {"equations", di<calc::Form30>(), 97},   {"systems", di<calc::Form6>(), 182},
        {"triangles", di<calc::Form29>(), 2500}, {"vectors", di<calc::Form36>(), 184},
        {"matrices", di<calc::Form5>(), 185},    {"constants", di<calc::Form40>(), 9},
        {"registers", di<calc::Form2>(), 28},    {"memories", di<calc::Form18>(), 186},
        {"notes", di<calc::Form3>(), 0},         {"tape", di<calc::Tape>(), 1162},
        {"keyboard", di<calc::Form32>(), 35},    {"calendar", di<calc::Form4>(), 0},
    };
    return a;
}

class LinguaFinestre : public guitest::QtTest {
  protected:
    void TearDown() override { chiudi(); }

    void avvia() {
        chiudi();
        fakes_ = svc::install_fakes();
        fakes_.dialogs->default_answer = 1;
        ui::app().reset();
        calc::reset_shared();
        calc::ripristina_file_stato();
        view_ = std::make_unique<qtv::QtView>();
        ui::app().set_view(view_.get());
        ui::app().dispatch([] { calc::Main(); });
        form_ = ui::app().loaded_form<calc::Form1>();
        ASSERT_NE(form_, nullptr);
    }
    void chiudi() {
        ui::app().reset();
        ui::app().set_view(nullptr);
        view_.reset();
        form_ = nullptr;
    }

    // The user opens the windows by the main window's keys and menus.
    void apri_tutte() {
        // Each window of the table of tool keys once, by its first key.
        std::set<std::string_view> aperte;
        for (const calc::strumenti::Strumento& s : calc::strumenti::kStrumenti)
            if (aperte.insert(s.finestra).second)
                ui::app().dispatch([&] { form_->command5_Click(s.tasto); });
        namespace fz = calc::tasti::funzione;
        for (int tasto : {fz::Costanti, fz::Registri, fz::Memorie, fz::Note})
            ui::app().dispatch([&] { form_->command5_Click(tasto); });
        for (const char* voce : {"Registratore", "tasti", "cal"})
            ui::app().dispatch([&] { form_->c(voce).click(); });
        ui::app().flush_views();
        QApplication::processEvents();
    }
    void scegli(const Lingua& l) {
        ui::app().dispatch([&] { form_->c(l.menu).click(); });
        ui::app().flush_views();
        QApplication::processEvents();
    }
    std::map<std::string, std::vector<std::string>> testi() {
        std::map<std::string, std::vector<std::string>> m;
        for (const Aperta& a : aperte()) {
            ui::Form* f = a.forma();
            m[a.nome] = f ? testi_mostrati(view_->window_for(*f)) : std::vector<std::string>{};
        }
        return m;
    }

    svc::Fakes fakes_;
    std::unique_ptr<qtv::QtView> view_;
    calc::Form1* form_ = nullptr;
};

TEST_F(LinguaFinestre, ChangeReachesEveryOpenWindowAtOnce) {
    for (const Lingua& l : kLingue) {
        SCOPED_TRACE(l.codice);
        // The language chosen first, then the windows opened: what each
        // window shows in that language.
        avvia();
        scegli(l);
        apri_tutte();
        const auto attesi = testi();

        // The windows opened in Italian, then the language chosen.
        avvia();
        apri_tutte();
        for (const Aperta& a : aperte())
            ASSERT_NE(a.forma(), nullptr) << a.nome << " did not open";
        // Every window of the table of tool keys is among them.
        for (const calc::strumenti::Strumento& s : calc::strumenti::kStrumenti) {
            ui::Form* f = calc::registri::caricata(s.finestra);
            EXPECT_TRUE(f && std::any_of(aperte().begin(), aperte().end(),
                                         [&](const Aperta& a) { return a.forma() == f; }))
                << s.finestra << " is not compared";
        }
        scegli(l);
        const auto visti = testi();

        for (const Aperta& a : aperte()) {
            SCOPED_TRACE(a.nome);
            ui::Form& f = *a.forma();
            if (a.titolo != 0) {
                EXPECT_EQ(view_->window_for(f)->windowTitle().toStdString(),
                          calc::res_string(a.titolo + l.offset));
            }
            EXPECT_EQ(visti.at(a.nome), attesi.at(a.nome));
            EXPECT_TRUE(qtv::save_screenshot(
                f, artifacts() + "/lang_switch_" + a.nome + "_" + l.codice + ".png"));
        }
    }
}

// The keys the windows share for closing, rolling down and recalling the last
// value read in German and Spanish as in those languages, not in English.
TEST_F(LinguaFinestre, SharedKeysSpeakTheWindowsLanguage) {
    avvia();
    ui::app().dispatch([&] { form_->command5_Click(calc::tasti::funzione::Matrici); });
    ui::app().dispatch([&] { form_->command5_Click(calc::tasti::funzione::Vettori); });
    auto* matrici = ui::app().loaded_form<calc::Form5>();
    auto* vettori = ui::app().loaded_form<calc::Form36>();
    ASSERT_NE(matrici, nullptr);
    ASSERT_NE(vettori, nullptr);
    struct Caso {
        const Lingua& lingua;
        const char* giu;
        const char* ult;
        const char* esci;
    } casi[] = {{kLingue[1], "ab", "letz", "Ende"}, {kLingue[2], "baj", "\u00FAlt", "salir"}};
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.lingua.codice);
        scegli(k.lingua);
        auto mostrato = [&](ui::Control& c) {
            auto* b = qobject_cast<QAbstractButton*>(qtv::widget_for(c));
            return b ? b->text().remove('&').toStdString() : std::string("?");
        };
        EXPECT_EQ(mostrato(matrici->c(calc::tasti_matrici::kTasti, calc::tasti_matrici::Giu)),
                  k.giu);
        EXPECT_EQ(mostrato(matrici->c(calc::tasti_matrici::kTasti, calc::tasti_matrici::Ultimo)),
                  k.ult);
        EXPECT_EQ(mostrato(matrici->c(calc::tasti_matrici::kTasti, calc::tasti_matrici::Esci)),
                  k.esci);
        EXPECT_EQ(mostrato(vettori->c(calc::tasti_vettori::kTasti, calc::tasti_vettori::QUltimo)),
                  k.ult);
        EXPECT_EQ(mostrato(vettori->c(calc::tasti_vettori::kTasti, calc::tasti_vettori::Esci)),
                  k.esci);
        EXPECT_TRUE(qtv::save_screenshot(
            *matrici, artifacts() + "/lang_keys_matrices_" + k.lingua.codice + ".png"));
        EXPECT_TRUE(qtv::save_screenshot(
            *vettori, artifacts() + "/lang_keys_vectors_" + k.lingua.codice + ".png"));
    }
}

}  // namespace
