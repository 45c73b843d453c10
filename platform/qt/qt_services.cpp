// Clipboard, dialogs and beep through Qt.
#include "platform/qt/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <optional>
#include <vector>

#include "platform/qt/qt_view.h"
#include "platform/ui/application.h"

namespace qtv {

namespace {

constexpr int kOk = 1, kCancel = 2;

// Button sets by number, each button with the answer it gives.
struct Answer {
    QMessageBox::StandardButton button;
    int answer;
};
const std::vector<Answer>& button_set(int set) {
    static const std::vector<Answer> sets[] = {
        {{QMessageBox::Ok, 1}},
        {{QMessageBox::Ok, 1}, {QMessageBox::Cancel, 2}},
        {{QMessageBox::Abort, 3}, {QMessageBox::Retry, 4}, {QMessageBox::Ignore, 5}},
        {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}},
        {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}},
        {{QMessageBox::Retry, 4}, {QMessageBox::Cancel, 2}},
    };
    return set >= 0 && set < 6 ? sets[set] : sets[0];
}

QMessageBox::Icon icon_of(int flags) {
    switch (flags & 0x70) {
        case 16:
            return QMessageBox::Critical;
        case 32:
            return QMessageBox::Question;
        case 48:
            return QMessageBox::Warning;
        case 64:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// The program's word for the button that gives `answer`, where it gives one.
std::optional<QString> program_word(int answer) {
    const std::string word = ui::button_word(answer);
    if (word.empty()) return std::nullopt;
    return QString::fromStdString(word);
}

// The window a dialog belongs to: the active form's.
QWidget* dialog_parent() {
    QtView* view = QtView::current();
    ui::Form* form = ui::app().active_form();
    return view && form ? view->window_for(*form) : nullptr;
}

// The runtime's timers keep running while a dialog waits: its loop wakes at
// their due times, and only then.
struct Ticking {
    QtView* view = QtView::current();
    QTimer* waker = view ? view->begin_nested_loop() : nullptr;
    Ticking() = default;
    ~Ticking() {
        if (view && QtView::current() == view) view->end_nested_loop(waker);
    }
    Ticking(const Ticking&) = delete;
    Ticking& operator=(const Ticking&) = delete;
};

QString title_or_app(const std::string& title) {
    return QString::fromStdString(title.empty() ? ui::app_title() : title);
}

// Line ends of the program's texts: "\r\n", or a carriage return alone.
QString box_text(const std::string& text) {
    QString testo = QString::fromStdString(text);
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    testo.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return testo;
}

}  // namespace

std::string QtClipboard::text() {
    return QGuiApplication::clipboard()->text().toStdString();
}

void QtClipboard::set_text(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

int QtDialogs::message(const std::string& text, int buttons, const std::string& title) {
    QMessageBox box(icon_of(buttons), title_or_app(title), box_text(text), QMessageBox::NoButton,
                    dialog_parent());
    const auto& set = button_set(buttons & 0x0F);
    std::vector<QAbstractButton*> made;
    for (const Answer& a : set) {
        made.push_back(box.addButton(a.button));
        if (auto word = program_word(a.answer)) made.back()->setText(*word);
    }
    // Default button: 0 the first, 256 the second, 512 the third.
    std::size_t first = static_cast<std::size_t>((buttons >> 8) & 0x3);
    if (first < made.size()) box.setDefaultButton(static_cast<QPushButton*>(made[first]));
    Ticking ticking;
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (std::size_t i = 0; i < made.size(); ++i)
        if (made[i] == clicked) return set[i].answer;
    // Closed without a button: the answer of Cancel when the set has one, else
    // of its only or last button.
    for (const Answer& a : set)
        if (a.answer == 2) return 2;
    return set.back().answer;
}

void QtDialogs::notice(const std::string& text, int icon, const std::string& title) {
    // No nested loop: the program's timers and watches go on as the box waits.
    // A window of its own, so that a window that hides meanwhile (for its
    // icon) takes no message with it.
    auto* box =
        new QMessageBox(icon_of(icon), title_or_app(title), box_text(text), QMessageBox::Ok);
    if (auto word = program_word(kOk)) box->button(QMessageBox::Ok)->setText(*word);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

std::optional<std::string> QtDialogs::input(const std::string& prompt, const std::string& title,
                                            const std::string& initial) {
    QInputDialog box(dialog_parent());
    box.setWindowTitle(title_or_app(title));
    box.setLabelText(QString::fromStdString(prompt));
    box.setTextValue(QString::fromStdString(initial));
    if (auto word = program_word(kOk)) box.setOkButtonText(*word);
    if (auto word = program_word(kCancel)) box.setCancelButtonText(*word);
    Ticking ticking;
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue().toStdString();
}

void QtSound::play(const std::string& wave_path) {
    if (waves_) waves_->play(wave_path);
}

void QtSound::beep() {
    QApplication::beep();
}

}  // namespace qtv
