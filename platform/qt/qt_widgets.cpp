// The view's own widgets and the painting of display lists.
#include "platform/qt/qt_widgets.h"

#include <QAction>
#include <QBitmap>
#include <QCloseEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/qt/qt_convert.h"

namespace qtv {

void FormWindow::closeEvent(QCloseEvent* event) {
    if (!on_close_box) {
        event->accept();
        return;
    }
    // The window stays; the model unloads the form (or refuses) and the
    // view follows it.
    event->ignore();
    auto handler = on_close_box;
    handler();
}

namespace {

// One palette object for each palette the buttons paint with. A button in a
// container with colours of its own gets a palette object of its own, equal
// to its neighbours'; the style keeps a button's painted face for each
// palette object, so equal palettes painted as one object share those faces
// (a keypad of equal keys paints one face).
QPalette shared_palette(const QPalette& palette) {
    static std::vector<QPalette> seen;
    auto same = std::find(seen.begin(), seen.end(), palette);
    if (same == seen.end()) {
        if (seen.size() >= 32) seen.clear();
        seen.push_back(palette);
        same = seen.end() - 1;
    }
    // The colours alike, the group that paints (a disabled button's) is the
    // button's own.
    QPalette shared = *same;
    shared.setCurrentColorGroup(palette.currentColorGroup());
    return shared;
}

}  // namespace

void ModelButton::paintEvent(QPaintEvent* event) {
    if (!graphical) {
        // As the push button paints itself, in the shared palette.
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.palette = shared_palette(option.palette);
        if (height() <= kTallRows) {
            p.drawControl(QStyle::CE_PushButton, option);
            return;
        }
        // A tall key: what the style paints for a push button (its bevel,
        // its label, the focus frame), with the bevel painted in bands.
        p.drawPixmap(0, 0, tall_bevel(option));
        QStyleOptionButton label = option;
        label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        p.drawControl(QStyle::CE_PushButtonLabel, label);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
        return;
    }
    QPainter p(this);
    QRect r = rect();
    p.fillRect(r, face);
    // Bevel: light above and left, dark below and right; the other way
    // round while pressed.
    QColor light = face.lighter(160), shade = face.darker(160), dark = QColor(64, 64, 64);
    bool down = isDown() || isChecked();
    QRect outer = r.adjusted(0, 0, -1, -1);
    p.setPen(down ? dark : light);
    p.drawLine(outer.topLeft(), outer.topRight());
    p.drawLine(outer.topLeft(), outer.bottomLeft());
    p.setPen(down ? light : dark);
    p.drawLine(outer.bottomLeft(), outer.bottomRight());
    p.drawLine(outer.topRight(), outer.bottomRight());
    if (!down) {
        QRect inner = outer.adjusted(1, 1, -1, -1);
        p.setPen(shade);
        p.drawLine(inner.bottomLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomRight());
    }
    QRect content = r.adjusted(2, 2, -2, -2);
    if (down) content.translate(1, 1);
    QPixmap pm;
    if (!icon().isNull())
        pm = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    QString caption = text();
    if (!pm.isNull()) {
        int text_height = caption.isEmpty() ? 0 : fontMetrics().height();
        int top = content.top() + (content.height() - pm.height() - text_height) / 2;
        p.drawPixmap(content.left() + (content.width() - pm.width()) / 2, top, pm);
        content.setTop(top + pm.height());
    }
    if (!caption.isEmpty()) {
        style()->drawItemText(&p, content, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                              isEnabled(), caption, QPalette::ButtonText);
    }
    if (hasFocus()) {
        QPen dots(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(3, 3, -4, -4));
    }
}

QPixmap ModelButton::tall_bevel(const QStyleOptionButton& option) const {
    const qreal ratio = devicePixelRatio();
    const QString key = QStringLiteral("qtv-bevel-%1-%2-%3-%4-%5x%6-%7")
                            .arg(uint(option.state))
                            .arg(int(option.direction))
                            .arg(uint(option.features))
                            .arg(option.palette.cacheKey())
                            .arg(option.rect.width())
                            .arg(option.rect.height())
                            .arg(ratio);
    QPixmap bevel;
    if (QPixmapCache::find(key, &bevel)) return bevel;
    QImage image(option.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionButton at_origin = option;
    at_origin.rect.moveTo(0, 0);
    // The style would paint the whole bevel into a picture of its own in one
    // step, large enough for a tall key to go to worker threads. It paints
    // straight onto a painter that is turned, so the painter here is turned by
    // an angle far too small to move a pixel (no colour changes by more than
    // 2 in 255), and clipped to one band at a time.
    constexpr double kNoTurn = 1e-9;
    for (int top = 0; top < option.rect.height(); top += kPaintBandRows) {
        painter.save();
        painter.setClipRect(QRect(0, top, option.rect.width(), kPaintBandRows));
        painter.setTransform(QTransform(1, kNoTurn, -kNoTurn, 1, 0, 0));
        style()->drawControl(QStyle::CE_PushButtonBevel, &at_origin, &painter, this);
        painter.restore();
    }
    painter.end();
    bevel = QPixmap::fromImage(image);
    QPixmapCache::insert(key, bevel);
    return bevel;
}

void FrameBox::paintEvent(QPaintEvent* event) {
    QStylePainter p(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect area = event->rect();
    for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
        p.setClipRect(QRect(area.left(), top, area.width(),
                            std::min(kBandRows, area.bottom() + 1 - top)));
        p.drawComplexControl(QStyle::CC_GroupBox, option);
    }
}

void ModelCombo::showPopup() {
    if (on_drop_down) {
        auto handler = on_drop_down;
        handler();
    }
    QComboBox::showPopup();
}

Scale scale_of(const ui::Control& control, QSize inner) {
    Scale s;
    if (control.scale_width != 0 && inner.width() > 0) {
        s.left = control.scale_left;
        s.units_x = control.scale_width / inner.width();
    }
    if (control.scale_height != 0 && inner.height() > 0) {
        s.top = control.scale_top;
        s.units_y = control.scale_height / inner.height();
    }
    return s;
}

// A cache key that keeps the path's bytes one for one.
static QString picture_key(const char* kind, const std::string& path) {
    return QLatin1String(kind) +
           QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()));
}

QPixmap load_picture(const std::string& path) {
    if (path.empty()) return {};
    const QString key = picture_key("qtv:", path);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) return pm;
    // The file is opened by the bytes of its path, whatever their encoding.
    QFile file;
    if (!open_for_reading(file, path)) return {};
    // A format the library reads itself, named by the file's suffix, is read
    // without asking each image plugin whether it knows the format (that
    // loads them all); a file whose suffix is wrong is read as before.
    const QByteArray suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower().toLatin1();
    static const QList<QByteArray> built_in = {"bmp", "png", "xpm", "xbm", "ppm", "pgm", "pbm"};
    if (built_in.contains(suffix)) {
        QImageReader reader(&file, suffix);
        reader.setAutoDetectImageFormat(false);
        pm = QPixmap::fromImage(reader.read());
    }
    if (pm.isNull() && file.seek(0)) {
        QImageReader reader(&file, suffix);
        pm = QPixmap::fromImage(reader.read());
    }
    if (!pm.isNull()) QPixmapCache::insert(key, pm);
    return pm;
}

namespace {

// A sprite: the picture with the colour of its top-left pixel transparent,
// unless the file brings its own transparency.
QPixmap load_sprite(const std::string& path) {
    const QString key = picture_key("qtv-sprite:", path);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) return pm;
    pm = load_picture(path);
    if (pm.isNull()) return pm;
    if (!pm.hasAlphaChannel()) {
        QImage img = pm.toImage();
        pm.setMask(pm.createMaskFromColor(img.pixelColor(0, 0), Qt::MaskInColor));
    }
    QPixmapCache::insert(key, pm);
    return pm;
}

QPen pen_of(const ui::DrawOp& op) {
    QPen pen(to_qcolor(op.color));
    pen.setWidth(std::max(1, op.width));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (op.dotted) {
        // One pixel on, one off, whatever the pen's width.
        pen.setCapStyle(Qt::FlatCap);
        pen.setDashPattern({1.0 / pen.widthF(), 1.0 / pen.widthF()});
    }
    return pen;
}

void paint_op(QPainter& p, const ui::DrawOp& op, const Scale& s, const QRect& area) {
    QPointF a(s.to_px_x(op.x1), s.to_px_y(op.y1));
    QPointF b(s.to_px_x(op.x2), s.to_px_y(op.y2));
    switch (op.type) {
        case ui::DrawOp::Cls:
            p.fillRect(area, to_qcolor(op.color));
            break;
        case ui::DrawOp::Line:
            p.setPen(pen_of(op));
            p.drawLine(a, b);
            break;
        case ui::DrawOp::Box:
            p.setPen(pen_of(op));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(a, b).normalized());
            break;
        case ui::DrawOp::FilledBox: {
            QRectF r = QRectF(a, b).normalized();
            r.adjust(0, 0, 1, 1);  // both corners belong to the box
            p.fillRect(r, to_qcolor(op.color));
            break;
        }
        case ui::DrawOp::Point: {
            double w = std::max(1, op.width);
            p.fillRect(QRectF(a.x() - (w - 1) / 2, a.y() - (w - 1) / 2, w, w), to_qcolor(op.color));
            break;
        }
        case ui::DrawOp::Circle: {
            double r = std::abs(op.x2 / s.units_x);
            p.setPen(pen_of(op));
            if (op.filled)
                p.setBrush(to_qcolor(op.fill_color));
            else
                p.setBrush(Qt::NoBrush);
            p.drawEllipse(a, r, r);
            break;
        }
        case ui::DrawOp::Text: {
            p.setFont(to_qfont(op.font));
            p.setPen(to_qcolor(op.color));
            QString text = display_text(op.text, op.font);
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (op.align_right)
                p.drawText(QRectF(a - QPointF(1e5, 0), QSizeF(1e5, 1e5)),
                           Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, text);
            else
                p.drawText(QRectF(a, QSizeF(1e5, 1e5)),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
            break;
        }
        case ui::DrawOp::Picture:
        case ui::DrawOp::Sprite: {
            QPixmap pm =
                op.type == ui::DrawOp::Sprite ? load_sprite(op.text) : load_picture(op.text);
            if (pm.isNull()) break;
            if (op.x2 == op.x1 && op.y2 == op.y1)
                p.drawPixmap(a, pm);
            else
                p.drawPixmap(QRectF(a, b).normalized(), pm, QRectF(pm.rect()));
            break;
        }
        case ui::DrawOp::Pixels: {
            // One to one, at the client area's own pixels.
            if (!op.pixels || op.pixels->empty()) break;
            const ui::Surface& px = *op.pixels;
            QImage img(px.width(), px.height(), QImage::Format_RGB32);
            const std::int32_t* from = px.pixels().data();
            for (int y = 0; y < px.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < px.width(); ++x) {
                    std::uint32_t c = static_cast<std::uint32_t>(*from++);
                    row[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
                }
            }
            p.drawImage(QPointF(op.x1, op.y1), img);
            break;
        }
    }
}

}  // namespace

void Canvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    QRect area = contentsRect();
    if (control) {
        p.fillRect(area, to_qcolor(control->back_color()));
        if (!picture.isNull()) p.drawPixmap(area.topLeft(), picture);
        p.translate(area.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), area.size()));
        Scale s = scale_of(*control, area.size());
        for (const ui::DrawOp& op : control->draw_ops())
            paint_op(p, op, s, QRect(QPoint(0, 0), area.size()));
        p.resetTransform();
        p.setClipping(false);
    }
    drawFrame(&p);
}

MenuRows::MenuRows(QWidget* parent) : QWidget(parent) {}

void MenuRows::clear() {
    for (QMenuBar* row : rows_)
        delete row;
    rows_.clear();
    actions_.clear();
}

void MenuRows::add_menu(QAction* action) {
    actions_.push_back(action);
}

int MenuRows::lay_out(int width) {
    for (QMenuBar* row : rows_) {
        row->clear();
        row->hide();
    }
    std::size_t used = 0;
    auto next_row = [&]() -> QMenuBar* {
        if (used == rows_.size()) {
            auto* row = new QMenuBar(this);
            row->setNativeMenuBar(false);
            rows_.push_back(row);
        }
        return rows_[used++];
    };
    QMenuBar* row = next_row();
    int in_row = 0;
    for (QAction* a : actions_) {
        row->addAction(a);
        if (!a->isVisible()) continue;
        ++in_row;
        // A menu that does not fit starts the next row.
        if (in_row > 1 && row->sizeHint().width() > width) {
            row->removeAction(a);
            row = next_row();
            row->addAction(a);
            in_row = 1;
        }
    }
    // Rows left over from a wider layout go.
    while (rows_.size() > used) {
        delete rows_.back();
        rows_.pop_back();
    }
    int y = 0;
    for (QMenuBar* r : rows_) {
        int h = r->sizeHint().height();
        r->setGeometry(0, y, width, h);
        r->show();
        y += h;
    }
    setFixedHeight(y);
    return y;
}

}  // namespace qtv
