#pragma once
// What every test on the real Qt view shares: the one Qt application, the
// folder for screenshots, and real input sent to rendered widgets (mouse
// clicks, keys, typing into a box), each with the small options the tests
// need spelled out where they are used.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QString>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/qt/qt_app.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "tests/support/processo_reale.h"

namespace guitest {

// A cache folder of the test program's own, fresh and empty, set as
// XDG_CACHE_HOME before the Qt application is made and removed when the
// program ends: what the views remember between starts (the fixed-font
// choice) never goes into the user's own cache, and every run starts as a
// user's first start does.
inline void cache_nuova(const char* nome) {
    struct Cartella {
        std::string percorso;
        ~Cartella() {
            std::error_code ignorato;
            if (!percorso.empty()) std::filesystem::remove_all(percorso, ignorato);
        }
    };
    static Cartella cartella;
    if (!cartella.percorso.empty()) return;
    std::string modello =
        (std::filesystem::temp_directory_path() / (std::string(nome) + "-cache-XXXXXX")).string();
    if (::mkdtemp(modello.data()) == nullptr) return;
    cartella.percorso = modello;
    ::setenv("XDG_CACHE_HOME", modello.c_str(), 1);
}

// The Qt application of the test program, made once under `nome`.
inline void applicazione_qt(const char* nome = "test_qt") {
    if (qApp) return;
    cache_nuova(nome);
    static int argc = 1;
    static std::string nome_programma;
    nome_programma = nome;
    static char* argv[] = {nome_programma.data(), nullptr};
    new QApplication(argc, argv);
}

// The test's patience in milliseconds, for a guard timer that keeps a fault
// from hanging the test: far past what any step takes on a busy machine, it
// is no pass condition.
inline int patience_ms() {
    return processo_reale::milliseconds_until(processo_reale::patience());
}

// A test on the Qt view: the Qt application is there before the first test.
class QtTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { applicazione_qt(); }
};

// The folder for screenshots (QUORVANT_ARTIFACTS, else the current folder).
inline std::string artifacts() {
    const char* dir = std::getenv("QUORVANT_ARTIFACTS");
    std::string d = dir && *dir ? dir : ".";
    QDir().mkpath(QString::fromStdString(d));
    return d;
}

// One mouse event of `button` at `at` (widget coordinates); the button is
// held in every event but a release.
inline void send_mouse(QWidget* w, QEvent::Type type, QPointF at,
                       Qt::MouseButton button = Qt::LeftButton,
                       Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held, mods);
    QApplication::sendEvent(w, &e);
}

// A click (press and release) at `at`.
inline void mouse_click(QWidget* w, QPointF at, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers mods = Qt::NoModifier) {
    send_mouse(w, QEvent::MouseButtonPress, at, button, mods);
    send_mouse(w, QEvent::MouseButtonRelease, at, button, mods);
}

// A left click in the middle of the widget.
inline void mouse_click(QWidget* w) {
    mouse_click(w, QRectF(w->rect()).center());
}

// A left double click in the middle of the widget, with the events a real
// double click sends.
inline void mouse_double_click(QWidget* w) {
    const QPointF at = QRectF(w->rect()).center();
    mouse_click(w, at);
    send_mouse(w, QEvent::MouseButtonDblClick, at);
    send_mouse(w, QEvent::MouseButtonRelease, at);
}

// How a control is clicked. The views are brought up to date before the
// click and after it, as the event loop does between two user actions.
struct ComeClic {
    // The widget must be shown: a click on a hidden one fails the test.
    bool visibile = true;
    // Qt's pending events run before the click (a window just shown settles).
    bool eventi_prima = false;
    // Qt's pending events run after the click (what it started goes on).
    bool eventi = true;
};

// A real left click on the rendered widget of a control.
inline void clic(ui::Control& c, ComeClic come = {}) {
    ui::app().flush_views();
    if (come.eventi_prima) QApplication::processEvents();
    QWidget* w = qtv::widget_for(c);
    ASSERT_NE(w, nullptr) << c.name() << " " << c.index();
    if (come.visibile) {
        ASSERT_TRUE(w->isVisible()) << c.name() << " " << c.index();
    }
    mouse_click(w);
    ui::app().flush_views();
    if (!come.eventi) return;
    QApplication::processEvents();
    ui::app().flush_views();
}

// The same for the control `nome` (`indice` in its array) of a window.
inline void clic(ui::Form& f, const char* nome, int indice = -1, ComeClic come = {}) {
    clic(f.c(nome, indice), come);
}

// A key pressed and released on the widget, carrying `testo` as a keyboard
// delivers it. With `eventi` the views are brought up to date and Qt's
// pending events run after it; without, several keys go in as one burst.
inline void premi(QWidget* w, int tasto, Qt::KeyboardModifiers mod, const QString& testo,
                  bool eventi = true) {
    QKeyEvent giu(QEvent::KeyPress, tasto, mod, testo);
    QApplication::sendEvent(w, &giu);
    QKeyEvent su(QEvent::KeyRelease, tasto, mod, testo);
    QApplication::sendEvent(w, &su);
    if (!eventi) return;
    ui::app().flush_views();
    QApplication::processEvents();
}

// How typed characters carry a key: the key a keyboard gives for the
// character (digits, '.', '-', letters), or none (the text alone, as an
// input method delivers it).
enum class Codici { della_tastiera, nessuno };

// Each character of `testo` as one key on the widget, in one burst.
inline void batti(QWidget* w, const std::string& testo, Codici codici = Codici::della_tastiera) {
    for (char ch : testo) {
        const auto u = static_cast<unsigned char>(ch);
        const int tasto = codici == Codici::nessuno ? 0
                          : std::isalpha(u)         ? std::toupper(u)
                                                    : static_cast<int>(u);
        premi(w, tasto, Qt::NoModifier, QString(QChar::fromLatin1(ch)), false);
    }
}

// What is selected in a box before typing into it.
enum class Selezione {
    nessuna,  // the text goes in at the caret the click left
    widget,   // the widget selects its whole text (what Ctrl+A does)
    modello,  // the window selects it, as its focus handler does on a tab
};

struct ComeDigita {
    ComeClic clic{};
    Selezione selezione = Selezione::nessuna;
    Codici codici = Codici::della_tastiera;
};

// Types `testo` into the one-line box `box` as a user does: a click into
// it, then a key for each character.
inline void digita(ui::Control& box, const std::string& testo, ComeDigita come = {}) {
    clic(box, come.clic);
    if (::testing::Test::HasFatalFailure()) return;
    QWidget* w = qtv::widget_for(box);
    auto* riga = qobject_cast<QLineEdit*>(w);
    ASSERT_NE(riga, nullptr) << box.name() << " " << box.index();
    if (come.selezione == Selezione::widget) riga->selectAll();
    if (come.selezione == Selezione::modello) {
        ui::app().dispatch([&] {
            box.set_sel_start(0);
            box.set_sel_length(static_cast<int>(box.text().size()));
        });
        ui::app().flush_views();
    }
    batti(w, testo, come.codici);
    if (come.clic.eventi) QApplication::processEvents();
    ui::app().flush_views();
}

// The window as it shows now, saved as <artifacts>/<nome>.png.
inline void foto(ui::Form& f, const std::string& nome) {
    ui::app().flush_views();
    QApplication::processEvents();
    EXPECT_TRUE(qtv::save_screenshot(f, artifacts() + "/" + nome + ".png")) << nome;
}

}  // namespace guitest
