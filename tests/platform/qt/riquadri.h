#pragma once
// What the tests of the real message and input boxes share: a box awaited and
// acted on, the words on its buttons, and the words each language of the
// programs gives them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace guitest {

// The words on the buttons of a box in each language, by the answer each
// button gives: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No ("&"
// before an access key).
struct ParoleLingua {
    const char* lingua;
    std::map<int, std::string> pulsanti;
    // The words of the answers of one box.
    std::map<int, std::string> di(std::initializer_list<int> risposte) const {
        std::map<int, std::string> m;
        for (int r : risposte)
            m[r] = pulsanti.at(r);
        return m;
    }
};
inline const ParoleLingua kParoleLingue[] = {
    {"it",
     {{1, "OK"},
      {2, "Annulla"},
      {3, "Interrompi"},
      {4, "Riprova"},
      {5, "Ignora"},
      {6, "&S\u00EC"},
      {7, "&No"}}},
    {"en",
     {{1, "OK"},
      {2, "Cancel"},
      {3, "Abort"},
      {4, "Retry"},
      {5, "Ignore"},
      {6, "&Yes"},
      {7, "&No"}}},
    {"de",
     {{1, "OK"},
      {2, "Abbrechen"},
      {3, "Abbrechen"},
      {4, "Wiederholen"},
      {5, "Ignorieren"},
      {6, "&Ja"},
      {7, "&Nein"}}},
    {"es",
     {{1, "Aceptar"},
      {2, "Cancelar"},
      {3, "Anular"},
      {4, "Reintentar"},
      {5, "Omitir"},
      {6, "&S\u00ED"},
      {7, "&No"}}},
};

inline const ParoleLingua& parole_di(const std::string& lingua) {
    for (const ParoleLingua& p : kParoleLingue)
        if (lingua == p.lingua) return p;
    ADD_FAILURE() << lingua;
    return kParoleLingue[0];
}

// Runs `mostra`, and `agisci` on each modal box that opens meanwhile, once it
// is open: a look every few milliseconds until a box is the modal window, so
// that a box is awaited, not timed. `agisci` closes the box (a box it leaves
// open is not acted on again). Returns how many boxes came.
inline int nei_riquadri(const std::function<void()>& mostra,
                        const std::function<void(QDialog*)>& agisci) {
    QTimer attesa;
    attesa.setInterval(5);
    int venuti = 0;
    QPointer<QDialog> ultimo;
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == ultimo) return;
        ultimo = box;
        ++venuti;
        agisci(box);
    });
    attesa.start();
    mostra();
    return venuti;
}

// What a box shows cut: a line of a label wider than the label (unless it
// wraps its lines), a button's word wider than the button less its frame.
inline std::vector<std::string> tagliati(const QWidget& box) {
    std::vector<std::string> cut;
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&box) || label->wordWrap()) continue;
        for (const QString& line : label->text().split(QLatin1Char('\n')))
            if (label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width())
                cut.push_back(line.toStdString());
    }
    for (const QAbstractButton* button : box.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&box)) continue;
        QString word = button->text();
        word.remove(QLatin1Char('&'));
        if (button->fontMetrics().horizontalAdvance(word) > button->width() - 8)
            cut.push_back(word.toStdString());
    }
    return cut;
}

// The standard button of each answer.
inline const std::map<int, QMessageBox::StandardButton>& pulsanti_standard() {
    static const std::map<int, QMessageBox::StandardButton> m = {
        {1, QMessageBox::Ok},    {2, QMessageBox::Cancel}, {3, QMessageBox::Abort},
        {4, QMessageBox::Retry}, {5, QMessageBox::Ignore}, {6, QMessageBox::Yes},
        {7, QMessageBox::No}};
    return m;
}

// The button of a message box that gives `risposta`, nullptr where it has none.
inline QAbstractButton* pulsante(const QMessageBox& box, int risposta) {
    return box.button(pulsanti_standard().at(risposta));
}

// The words on a message box's buttons, by the answer each button gives.
inline std::map<int, std::string> parole_dei_pulsanti(const QMessageBox& box) {
    std::map<int, std::string> m;
    for (const auto& [risposta, standard] : pulsanti_standard())
        if (QAbstractButton* b = box.button(standard)) m[risposta] = b->text().toStdString();
    return m;
}

// What a message box showed: its text, its buttons' words by answer, what it
// showed cut, and its picture.
struct Letto {
    QString testo;
    std::map<int, std::string> pulsanti;
    std::vector<std::string> tagliati;
    QPixmap foto;
};

// An `agisci` for nei_riquadri that reads each message box into `letti` and
// answers it with the button that gives `risposta` (0: Cancel where the box
// has it, else its last button).
inline std::function<void(QDialog*)> leggi_e_rispondi(std::vector<Letto>& letti, int risposta = 0) {
    return [&letti, risposta](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        ASSERT_NE(box, nullptr);
        letti.push_back({box->text(), parole_dei_pulsanti(*box), tagliati(*box), box->grab()});
        QAbstractButton* b = pulsante(*box, risposta != 0 ? risposta : 2);
        if (b == nullptr && risposta == 0) b = box->buttons().back();
        ASSERT_NE(b, nullptr);
        b->click();
    };
}

}  // namespace guitest
