#pragma once
// The programs' style: the platform's own, with the pictures of its standard
// icons read when an icon is first painted rather than when it is made.
//
// Reading a picture by its file name wakes every image plugin of the system
// (each is asked whether it knows the format): some milliseconds of a first
// window. A menu bar makes the icon of its overflow button as it is built (a
// button that menus wrapped into rows never show), and a frame's panel is a
// picture the style reads when it first paints one; here the first is read
// when painted and the second without asking the plugins. That picture's
// middle is one colour: stretched over a large frame it is filled with that
// colour, the same pixels at a fraction of the work.
#include <QProxyStyle>

namespace qtv {

class QtStyle : public QProxyStyle {
  public:
    // Wraps a fresh instance of the style the application has now.
    QtStyle();
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

  private:
    bool fusion_ = false;  // the base style is the one whose frame is painted here
};

}  // namespace qtv
