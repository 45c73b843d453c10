#pragma once
#include <vector>
// The widgets the view mirrors controls with, where Qt's own do not fit as
// they stand: the top-level window of a form, the drawing surface of forms and
// picture boxes, and buttons and lists that leave their state to the model.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QWidget>
#include <functional>

#include "platform/ui/control.h"

class QMenuBar;
class QAction;

namespace qtv {

// A form's window. The close box asks the model, which decides.
class FormWindow : public QWidget {
  public:
    FormWindow() : QWidget(nullptr, Qt::Window) {}
    std::function<void()> on_close_box;

  protected:
    void closeEvent(QCloseEvent* event) override;
};

// The client area of a form, or a picture box: back colour, picture and the
// control's display list.
class Canvas : public QFrame {
  public:
    using QFrame::QFrame;
    const ui::Control* control = nullptr;  // cleared when the form goes
    QPixmap picture;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// Painting in bands of rows. A painter that fills a shape of some hundred
// spans in one step shares the work out to worker threads: a first window
// would wait for those threads to start, and its program would carry them to
// its end. Painted a band at a time, no step comes near that.
constexpr int kPaintBandRows = 16;

// A frame, painted by its style in bands: the style paints a frame's panel as
// one stretched picture, a span a row, so its bands may be taller. The pixels
// are the same.
class FrameBox : public QGroupBox {
  public:
    using QGroupBox::QGroupBox;
    static constexpr int kBandRows = 5 * kPaintBandRows;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A command button. In graphical style it shows its back colour as it is,
// flat with a raised bevel (sunken while pressed), picture above caption.
class ModelButton : public QPushButton {
  public:
    using QPushButton::QPushButton;
    bool graphical = false;
    QColor face;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Keys taller than this get their bevel from tall_bevel.
    static constexpr int kTallRows = 48;
    // The style's bevel of a tall key, painted in bands, kept as the style
    // keeps its own.
    QPixmap tall_bevel(const QStyleOptionButton& option) const;
};

// Check boxes and option buttons whose state only the model changes. A click
// anywhere on the control counts, not only on its box and caption.
class ModelCheck : public QCheckBox {
  public:
    using QCheckBox::QCheckBox;

  protected:
    void nextCheckState() override {}
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class ModelRadio : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

  protected:
    void nextCheckState() override {}
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// A combo box that tells the model when its list drops down.
class ModelCombo : public QComboBox {
  public:
    using QComboBox::QComboBox;
    std::function<void()> on_drop_down;
    void showPopup() override;
};

// Pixels of the drawing surface per unit of the control's scale (twips
// unless the control sets one), and back.
struct Scale {
    double left = 0, top = 0;
    double units_x = 15, units_y = 15;  // units per pixel
    double to_px_x(double x) const { return (x - left) / units_x; }
    double to_px_y(double y) const { return (y - top) / units_y; }
    double from_px_x(double px) const { return left + px * units_x; }
    double from_px_y(double px) const { return top + px * units_y; }
};
Scale scale_of(const ui::Control& control, QSize inner);

// A form's menu bar on as many rows as its menus need at the window's
// width: each row is a menu bar of its own, filled in the menus' order, so
// that no menu hides behind a "»" button.
class MenuRows : public QWidget {
  public:
    explicit MenuRows(QWidget* parent);
    void clear();
    void add_menu(QAction* action);
    // Distributes the menus over rows for `width` pixels and takes the height
    // of those rows; the height.
    int lay_out(int width);
    // The row bars, top first.
    const std::vector<QMenuBar*>& rows() const { return rows_; }

  private:
    std::vector<QAction*> actions_;
    std::vector<QMenuBar*> rows_;
};

// A picture file, cached; a null pixmap when it cannot be read.
QPixmap load_picture(const std::string& path);

}  // namespace qtv
