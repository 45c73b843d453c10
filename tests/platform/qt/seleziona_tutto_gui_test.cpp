// Ctrl+A on the real Qt widgets selects the whole text of the box that has
// the focus, in the main window's formula box as in the text boxes of the
// other windows, one-line and multi-line; what is typed next replaces it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <functional>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/form3.h"
#include "calc/engine/logica/tasti.h"
#include "calc/solvers/form30.h"
#include "calc/units/form40.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_view.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::premi;

// The text the widget shows selected.
std::string selezione_mostrata(QWidget* w) {
    // A QLineEdit gives its selection directly, while the two text-edit kinds give it through
    // their text cursor.
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->selectedText().toStdString();
    // QTextCursor::selectedText marks each line break with QChar::ParagraphSeparator, so it is
    // turned back into "\n" to compare with `mostrato`; the notes case then reads "first
    // line\nsecond line".
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return e->textCursor()
            .selectedText()
            .replace(QChar::ParagraphSeparator, "\n")
            .toStdString();
    if (auto* e = qobject_cast<QTextEdit*>(w))
        return e->textCursor()
            .selectedText()
            .replace(QChar::ParagraphSeparator, "\n")
            .toStdString();
    // Any other widget kind yields "?", which matches no expected text, so that case fails rather
    // than passing silently.
    return "?";
}

class SelezionaTutto : public guitest::CalcGuiTest {};

TEST_F(SelezionaTutto, CtrlASelectsTheWholeTextOfTheFocusedBox) {
    start();
    ASSERT_NE(form_, nullptr);
    // One row per box: a label for the trace, how to reach the box, the text the model holds, the
    // selection the widget should show and the text after typing "7".
    struct Caso {
        const char* dove;
        std::function<ui::Control&()> casella;
        std::string testo;     // as the model holds it
        std::string mostrato;  // as the widget shows it selected
        std::string dopo;      // after typing "7"
    } casi[] = {
        {"formula box",
         [&]() -> ui::Control& {
             // The formula box is reached only after "apri_f" is clicked; the lambda runs inside
             // dispatch, so the click happens on the application's side.
             form_->c("apri_f").click();
             return form_->c("display");
         },
         "sin(w)+2*w", "sin(w)+2*w", "7"},
        {"equations window's coefficient box",
         [&]() -> ui::Control& {
             // The function key opens the equations window through the main window, and the box is
             // then taken from that window's form.
             form_->command5_Click(calc::tasti::funzione::Equazioni);
             return ui::app().form<calc::Form30>().c("Text1");
         },
         "12.5", "12.5", "7"},
        {"constants window's name box",
         [&]() -> ui::Control& {
             form_->command5_Click(calc::tasti::funzione::Costanti);
             return ui::app().form<calc::Form40>().c("Text1");
         },
         "Avogadro", "Avogadro", "7"},
        {"notes window, several lines",
         [&]() -> ui::Control& {
             form_->command5_Click(calc::tasti::funzione::Note);
             return ui::app().form<calc::Form3>().c("Note");
         },
         "first line\r\nsecond line", "first line\nsecond line", "7"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.dove);
        ui::Control* box = nullptr;
        // The box is set up inside dispatch; the caret goes to 2 so that a selection starting at 0
        // can only come from Ctrl+A.
        ui::app().dispatch([&] {
            box = &k.casella();
            box->set_text(k.testo);
            box->set_sel_start(2);
            box->set_focus();
        });
        ASSERT_NE(box, nullptr);
        // The views are flushed so the widget holds the model's text and focus before the widget
        // is looked up and keys are sent.
        ui::app().flush_views();
        QWidget* w = qtv::widget_for(*box);
        ASSERT_NE(w, nullptr);
        // Qt focus is set on the widget and pending events are run, so the key events land on a
        // widget that already has the focus.
        w->setFocus();
        QApplication::processEvents();

        // Ctrl+A carries the control character 1 as its text, as a real keyboard delivers it.
        premi(w, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
        // The text is unchanged, the selection starts at 0 and covers the whole text, in the model
        // as well as in the widget.
        EXPECT_EQ(box->text(), k.testo);
        EXPECT_EQ(box->sel_start(), 0);
        EXPECT_EQ(box->sel_text(), k.testo);
        EXPECT_EQ(selezione_mostrata(w), k.mostrato);

        // With everything selected, typing "7" replaces the whole text, including both lines of
        // the notes case.
        premi(w, Qt::Key_7, Qt::NoModifier, "7");
        EXPECT_EQ(box->text(), k.dopo);
    }
}

}  // namespace
