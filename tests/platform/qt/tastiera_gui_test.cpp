// The keyboard on the real Qt main window: key events as German, French and
// US layouts deliver them give the same display; Alt with a marked letter
// reaches its key; Enter adds one ENT.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "platform/qt/qt_app.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

// One key as a layout delivers it: the key, its modifiers and the text typed.
struct Tasto {
    int key;
    Qt::KeyboardModifiers modificatori;
    const char* testo;
};

constexpr auto N = Qt::NoModifier;
constexpr auto S = Qt::ShiftModifier;
constexpr auto K = Qt::KeypadModifier;

class TastieraGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
        ASSERT_NE(form_, nullptr);
        ui::app().flush_views();
    }
    void invia(const std::vector<Tasto>& tasti) {
        QWidget* w = qtv::widget_for(form_->c("entra"));
        ASSERT_NE(w, nullptr);
        // The keys go in as one burst, the views brought up to date after.
        for (const Tasto& t : tasti)
            guitest::premi(w, t.key, t.modificatori, QString::fromUtf8(t.testo), false);
        ui::app().flush_views();
    }
    std::string display() { return form_->c("visualizzatore").caption(); }
};

TEST_F(TastieraGui, TheSameKeysOnThreeLayouts) {
    // 12.5 Enter 3 * 4 / : (12.5 * 3) / 4 = 9.375.
    struct Layout {
        const char* nome;
        std::vector<Tasto> tasti;
    };
    const Layout layouts[] = {
        {"US",
         {{Qt::Key_1, N, "1"},
          {Qt::Key_2, N, "2"},
          {Qt::Key_Period, N, "."},
          {Qt::Key_5, N, "5"},
          {Qt::Key_Return, N, "\r"},
          {Qt::Key_3, N, "3"},
          {Qt::Key_Asterisk, S, "*"},
          {Qt::Key_4, K, "4"},
          {Qt::Key_Slash, N, "/"}}},
        {"German",
         {{Qt::Key_1, N, "1"},
          {Qt::Key_2, N, "2"},
          {Qt::Key_Comma, K, ","},  // the keypad's decimal key
          {Qt::Key_5, K, "5"},
          {Qt::Key_Enter, K, "\r"},
          {Qt::Key_3, N, "3"},
          {Qt::Key_Asterisk, S, "*"},  // Shift and "+"
          {Qt::Key_4, N, "4"},
          {Qt::Key_Slash, S, "/"}}},  // Shift and "7"
        {"French",
         {{Qt::Key_ParenLeft, N, "("},  // the "5" key without Shift types no digit
          {Qt::Key_1, S, "1"},
          {Qt::Key_2, S, "2"},
          {Qt::Key_Period, K, "."},
          {Qt::Key_5, S, "5"},
          {Qt::Key_Return, N, "\r"},
          {Qt::Key_3, S, "3"},
          {Qt::Key_Asterisk, N, "*"},
          {Qt::Key_4, K, "4"},
          {Qt::Key_Slash, K, "/"}}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.nome);
        invia(l.tasti);
        EXPECT_EQ(display(), "9.38");
        EXPECT_DOUBLE_EQ(calc::sh().stackx, 9.375);
        invia({{Qt::Key_Delete, N, ""}});  // Can
    }
}

TEST_F(TastieraGui, AltWithALetterAndEnterOnce) {
    invia({{Qt::Key_F, Qt::AltModifier, "f"}});
    EXPECT_EQ(calc::sh().stato, calc::StatoTasti::Fin);  // "&FIN"
    EXPECT_TRUE(qtv::save_screenshot(*form_, guitest::artifacts() + "/qt_keyboard_alt_fin.png"));
    invia({{Qt::Key_F, Qt::AltModifier, "f"}});
    EXPECT_EQ(calc::sh().stato, calc::StatoTasti::Normale);
    invia({{Qt::Key_7, N, "7"}, {Qt::Key_Return, N, "\r"}, {Qt::Key_Return, N, "\r"}});
    EXPECT_EQ(calc::sh().stackx, 7);
    EXPECT_EQ(calc::sh().stacky, 7);
    EXPECT_EQ(calc::sh().stackz, 7);
    EXPECT_EQ(calc::sh().stackt, 0);
}

}  // namespace
