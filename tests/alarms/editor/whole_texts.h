#pragma once
// What a window of the suite shows cut: each drop-down list's entries against
// the room its box gives them, and the one-line captions of labels, buttons
// and check boxes against their widgets.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <string>
#include <vector>

namespace guitest {

inline std::vector<std::string> cut_texts(QWidget* window) {
    std::vector<std::string> cut;
    auto text_width = [](const QWidget* w, QString text) {
        text.remove(QLatin1Char('&'));
        return w->fontMetrics().horizontalAdvance(text);
    };
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        if (!combo->isVisibleTo(window)) continue;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                     QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i)
            if (text_width(combo, combo->itemText(i)) > field.width())
                cut.push_back(combo->objectName().toStdString() + ": " +
                              combo->itemText(i).toStdString());
    }
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->wordWrap() || label->text().isEmpty()) continue;
        if (text_width(label, label->text()) > label->contentsRect().width())
            cut.push_back(label->objectName().toStdString() + ": " + label->text().toStdString());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty()) continue;
        // Room for the text: the button less its frame, or the check box less
        // its indicator.
        int room = button->width() - 8;
        if (button->inherits("QCheckBox") || button->inherits("QRadioButton"))
            room = button->width() - button->style()->pixelMetric(QStyle::PM_IndicatorWidth) - 4;
        if (text_width(button, button->text()) > room)
            cut.push_back(button->objectName().toStdString() + ": " + button->text().toStdString());
    }
    return cut;
}

}  // namespace guitest
