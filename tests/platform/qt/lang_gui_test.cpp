// The main window in each of its four languages on the Qt view: the texts of
// the keys and of the menu bar reach the real widgets, and a screenshot of
// each language is saved.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <memory>

#include "calc/engine/form1.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_view.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;

// The text a button shows, without the access-key mark.
std::string shown_text(QWidget* w) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b) return {};
    QString t = b->text();
    t.remove('&');
    return t.toStdString();
}

std::string without_mark(std::string t) {
    std::string r;
    for (char c : t)
        if (c != '&') r += c;
    return r;
}

// Titles of the menus of the window's menu bar, row after row. Each shown
// menu must lie whole inside its row: none hides behind a "»" button.
std::vector<std::string> menu_titles(QWidget* window) {
    std::vector<std::string> titles;
    if (!window) return titles;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        for (QAction* a : bar->actions()) {
            if (!a->isVisible()) continue;
            QRect r = bar->actionGeometry(a);
            EXPECT_TRUE(!r.isEmpty() && bar->rect().contains(r))
                << a->text().toStdString() << " is not shown on its row";
            QString t = a->text();
            t.remove('&');
            titles.push_back(t.toStdString());
        }
    }
    return titles;
}

class LangGui : public guitest::CalcGuiTest {};

TEST_F(LangGui, MainWindowInEachLanguage) {
    ui::app().dispatch([] { calc::Main(); });
    auto* f = ui::app().loaded_form<calc::Form1>();
    ASSERT_NE(f, nullptr);
    struct Language {
        const char* code;
        const char* menu;
        int offset;
        const char* top_menu;
    } languages[] = {
        {"it", "ita", 0, "Menu"},
        {"en", "eng", 200, "Menu"},
        {"de", "deu", 400, "Menu"},
        {"es", "spa", 600, "Men\u00FA"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        // The user picks the language from the menu.
        f->c(l.menu).click();
        ui::app().flush_views();
        QApplication::processEvents();
        EXPECT_EQ(calc::sh().lingua, l.code);

        // Keys show the language's texts on screen.
        EXPECT_EQ(shown_text(qtv::widget_for(f->c("salva"))),
                  without_mark(calc::res_string(10 + l.offset)));
        EXPECT_EQ(shown_text(qtv::widget_for(f->c("carica"))),
                  without_mark(calc::res_string(12 + l.offset)));
        EXPECT_EQ(
            shown_text(qtv::widget_for(f->c(calc::tasti::kFunzioni, calc::tasti::funzione::Mem))),
            without_mark(calc::res_string(16 + l.offset)));
        // The menu bar: the top menu, Colour, Sound, Keyboard.
        QWidget* window = view_->window_for(*f);
        std::vector<std::string> titles = menu_titles(window);
        ASSERT_GE(titles.size(), 4u);
        EXPECT_EQ(titles[0], l.top_menu);
        EXPECT_EQ(titles[1], without_mark(calc::res_string(41 + l.offset)));
        EXPECT_EQ(titles[2], without_mark(calc::res_string(37 + l.offset)));
        EXPECT_EQ(titles[3], without_mark(calc::res_string(35 + l.offset)));

        EXPECT_TRUE(qtv::save_screenshot(*f, artifacts() + "/lang_main_" + l.code + ".png"));
    }
}

}  // namespace
