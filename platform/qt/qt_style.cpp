#include "platform/qt/qt_style.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QGroupBox>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QRegion>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <optional>

#include "platform/qt/qt_widgets.h"

namespace qtv {

namespace {

// An icon of the base style, asked for when it is first drawn or measured.
class LaterIcon : public QIconEngine {
  public:
    LaterIcon(const QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // The style has a picture for each of the icons it is asked for here.
    bool isNull() override { return loaded_ ? icon_.isNull() : false; }
    QString key() const override { return QStringLiteral("qtv-later"); }
    QIconEngine* clone() const override { return new LaterIcon(*this); }

  private:
    const QIcon& icon() {
        if (!loaded_) {
            icon_ = style_->standardIcon(which_);
            loaded_ = true;
        }
        return icon_;
    }

    const QStyle* style_;
    QStyle::StandardPixmap which_;
    QIcon icon_;
    bool loaded_ = false;
};

// The picture the platform's default style paints a frame's panel with.
constexpr const char* kFramePanel = ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png";

// The colour of a picture's middle (inside `border`) when every pixel of it
// is the same and a fill of that colour lays down the very same pixel;
// nothing otherwise. Worked out once for each picture.
std::optional<QColor> plain_middle(const QPixmap& picture, const QMargins& border) {
    static QHash<qint64, std::optional<QColor>> known;
    const auto it = known.constFind(picture.cacheKey());
    if (it != known.constEnd()) return *it;
    std::optional<QColor> result;
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect middle = image.rect().marginsRemoved(border);
    if (!middle.isEmpty()) {
        const QRgb first =
            reinterpret_cast<const QRgb*>(image.constScanLine(middle.top()))[middle.left()];
        bool same = true;
        for (int y = middle.top(); same && y <= middle.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = middle.left(); same && x <= middle.right(); ++x)
                same = row[x] == first;
        }
        if (same) {
            // The colour as the painter fills with it, checked pixel for pixel.
            const QColor colour = QColor::fromRgba(qUnpremultiply(first));
            QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
            probe.fill(Qt::transparent);
            QPainter p(&probe);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(probe.rect(), colour);
            p.end();
            if (*reinterpret_cast<const QRgb*>(probe.constScanLine(0)) == first) result = colour;
        }
    }
    known.insert(picture.cacheKey(), result);
    return result;
}

}  // namespace

QtStyle::QtStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {
    fusion_ = baseStyle()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0;
}

QIcon QtStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                            const QWidget* widget) const {
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
        return QIcon(new LaterIcon(baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
}

void QtStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                            QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameGroupBox || !fusion_) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // As that style paints it: the picture stretched over the frame below the
    // title's line, its six pixels of border kept. The picture is read as the
    // view reads its own, with its format named.
    const QPixmap panel = load_picture(kFramePanel);
    constexpr int kTitleGap = 3;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    const int top = box && !box->isCheckable() && box->title().isEmpty()
                        ? kTitleGap
                        : std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                                   option->fontMetrics.height()) +
                              kTitleGap;
    const QRect frame = option->rect.adjusted(0, top, 0, 0);
    const QMargins border(6, 6, 6, 6);
    const QRect middle = frame.marginsRemoved(border);
    const std::optional<QColor> plain =
        middle.isEmpty() ? std::nullopt : plain_middle(panel, border);
    if (!plain) {
        qDrawBorderPixmap(painter, frame, border, panel);
        return;
    }
    // The middle of the picture is one colour: stretched, it is that colour,
    // filled at once instead of sampled pixel by pixel. The border is drawn
    // as before, with the middle clipped away.
    painter->save();
    painter->setClipRegion(QRegion(frame).subtracted(QRegion(middle)), Qt::IntersectClip);
    qDrawBorderPixmap(painter, frame, border, panel);
    painter->restore();
    painter->fillRect(middle, *plain);
}

}  // namespace qtv
