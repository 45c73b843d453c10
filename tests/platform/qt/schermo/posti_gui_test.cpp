// Where the windows open on a first start, on the real Qt view: each window
// the main window's keys open lies inside the screen and covers neither the
// main window nor any window opened before it; a place stored by an earlier
// run is used as it stands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/units/form28.h"
#include "calc/units/form9.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_view.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;
namespace fz = calc::tasti::funzione;

class PostiGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
        ASSERT_NE(form_, nullptr);
    }
    void premi(int tasto) {
        ui::app().dispatch([&] { form_->command5_Click(tasto); });
        ui::app().flush_views();
        QApplication::processEvents();
    }
    void scegli(const char* voce) {
        ui::app().dispatch([&] { form_->c(voce).click(); });
        ui::app().flush_views();
        QApplication::processEvents();
    }
    // The shown top-level windows with the form each mirrors.
    std::vector<std::pair<std::string, QRect>> finestre() {
        std::vector<std::pair<std::string, QRect>> v;
        for (ui::Form* f : ui::app().loaded_forms()) {
            QWidget* w = view_->window_for(*f);
            if (w && w->isVisible()) v.emplace_back(f->name(), w->frameGeometry());
        }
        return v;
    }
};

// The keys and menus that open a window beside the main window.
struct Apertura {
    const char* nome;
    int tasto;         // a key of the main window, or
    const char* voce;  // one of its menus
};
constexpr Apertura kAperture[] = {
    {"measures", fz::Misure, nullptr},     {"complex", fz::Conversioni, nullptr},
    {"equations", fz::Equazioni, nullptr}, {"systems", fz::Sistemi, nullptr},
    {"triangles", fz::Triangoli, nullptr}, {"vectors", fz::Vettori, nullptr},
    {"matrices", fz::Matrici, nullptr},    {"constants", fz::Costanti, nullptr},
    {"registers", fz::Registri, nullptr},  {"memories", fz::Memorie, nullptr},
    {"notes", fz::Note, nullptr},          {"calendar", 0, "cal"},
    {"keyboard card", 0, "tasti"},
};

TEST_F(PostiGui, FirstStartWindowsCoverNoOtherWindow) {
    const QRect schermo = QGuiApplication::primaryScreen()->geometry();
    for (const Apertura& a : kAperture) {
        SCOPED_TRACE(a.nome);
        if (a.voce)
            scegli(a.voce);
        else
            premi(a.tasto);
        const auto aperte = finestre();
        // Every pair of shown windows, the main window among them.
        for (std::size_t i = 0; i < aperte.size(); ++i) {
            EXPECT_TRUE(schermo.contains(aperte[i].second))
                << aperte[i].first << " leaves the screen";
            for (std::size_t j = i + 1; j < aperte.size(); ++j)
                EXPECT_FALSE(aperte[i].second.intersects(aperte[j].second))
                    << aperte[i].first << " and " << aperte[j].first << " overlap";
        }
    }
    EXPECT_GE(finestre().size(), std::size(kAperture) + 1);
    // The whole screen as the user sees it.
    QPixmap schermata(schermo.size());
    schermata.fill(Qt::darkGray);
    QPainter p(&schermata);
    for (ui::Form* f : ui::app().loaded_forms())
        if (QWidget* w = view_->window_for(*f); w && w->isVisible())
            p.drawPixmap(w->pos(), w->grab());
    p.end();
    EXPECT_TRUE(schermata.save(QString::fromStdString(artifacts() + "/places_first_start.png")));
}

TEST_F(PostiGui, StoredPlaceIsUsed) {
    fakes_.store->save("Quorvant", "posizione", "MI_vert", "600");
    fakes_.store->save("Quorvant", "posizione", "MI_orr", "4800");
    premi(fz::Misure);
    auto* misure = ui::app().loaded_form<calc::Form28>();
    ASSERT_NE(misure, nullptr);
    EXPECT_EQ(misure->top(), 600);
    EXPECT_EQ(misure->left(), 4800);
    EXPECT_EQ(view_->window_for(*misure)->pos(), QPoint(4800 / 15, 600 / 15));
}

TEST_F(PostiGui, CurrencyStripClosesWithTheMeasuresWindow) {
    premi(fz::Misure);
    auto* misure = ui::app().loaded_form<calc::Form28>();
    ASSERT_NE(misure, nullptr);
    // With the table shown, the currencies category opens the question
    // strip of the currency table.
    ui::app().dispatch([&] { misure->c("Check1").set_value(1); });
    ui::app().dispatch([&] { misure->c("Option3", 12).click(); });
    ui::app().flush_views();
    auto* valute = ui::app().loaded_form<calc::Form9>();
    ASSERT_NE(valute, nullptr);
    ASSERT_TRUE(view_->window_for(*valute)->isVisible());
    ui::app().dispatch([&] { misure->unload(); });
    ui::app().flush_views();
    ui::app().do_events();
    EXPECT_EQ(ui::app().loaded_form<calc::Form9>(), nullptr);
}

}  // namespace
