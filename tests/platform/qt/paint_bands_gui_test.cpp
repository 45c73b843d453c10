// Frames and tall keys paint as the style paints Qt's own group boxes and push
// buttons, without the painter handing any step to worker threads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

#include "platform/qt/qt_style.h"
#include "platform/qt/qt_widgets.h"
#include "tests/platform/qt/qt_fixture.h"

namespace {

class PaintBands : public guitest::QtTest {};

// The largest difference of one colour channel between two pictures of the
// same size; 256 when the sizes differ.
int largest_difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 256;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int most = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

TEST_F(PaintBands, FramesPaintAsQtsOwnGroupBoxes) {
    const struct {
        int width, height;
        const char* title;
    } cases[] = {{292, 345, ""}, {292, 345, "Calendario"}, {120, 40, ""}, {145, 184, "..\\foto"}};
    // The programs' style reads the panel's picture itself (for the style
    // the tests run with, as the programs do).
    qtv::QtStyle programs_style;
    ASSERT_EQ(programs_style.baseStyle()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive), 0)
        << programs_style.baseStyle()->name().toStdString();
    // The panel is laid over the back colour: the platform's, and back
    // colours a user may choose.
    const QColor backs[] = {QApplication::palette().window().color(), QColor(0, 0, 128),
                            QColor(255, 255, 192), QColor(37, 201, 90)};
    for (const auto& c : cases) {
        for (QStyle* style : {static_cast<QStyle*>(nullptr), static_cast<QStyle*>(&programs_style)}) {
            for (const QColor& back : backs) {
                qtv::FrameBox ours(QString::fromUtf8(c.title));
                QGroupBox own(QString::fromUtf8(c.title));
                if (style) ours.setStyle(style);
                for (QGroupBox* box : {static_cast<QGroupBox*>(&ours), &own}) {
                    QPalette palette = box->palette();
                    palette.setColor(QPalette::Window, back);
                    box->setPalette(palette);
                    box->resize(c.width, c.height);
                }
                EXPECT_EQ(ours.grab().toImage(), own.grab().toImage())
                    << c.width << "x" << c.height << " " << c.title << " on "
                    << back.name().toStdString() << (style ? " programs' style" : "");
            }
        }
    }
}

// The overflow icon the programs' style gives a menu bar, once drawn, is the
// platform style's own.
TEST_F(PaintBands, TheOverflowIconIsTheStylesOwn) {
    qtv::QtStyle programs_style;
    for (auto which : {QStyle::SP_ToolBarHorizontalExtensionButton,
                       QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon later = programs_style.standardIcon(which);
        const QIcon now = QApplication::style()->standardIcon(which);
        ASSERT_FALSE(later.isNull());
        EXPECT_EQ(later.pixmap(16, 16).toImage(), now.pixmap(16, 16).toImage()) << which;
        EXPECT_EQ(later.availableSizes(), now.availableSizes()) << which;
    }
}

// A tall key's bevel differs from the style's own by rounding only.
TEST_F(PaintBands, TallKeysPaintAsQtsOwnButtons) {
    const QSize sizes[] = {{41, 71}, {60, 120}, {25, 49}, {36, 26}};
    for (QSize size : sizes) {
        for (bool enabled : {true, false}) {
            for (bool down : {false, true}) {
                qtv::ModelButton ours(QStringLiteral("ENT"));
                QPushButton own(QStringLiteral("ENT"));
                for (QPushButton* b : {static_cast<QPushButton*>(&ours), &own}) {
                    b->resize(size);
                    b->setEnabled(enabled);
                    b->setDown(down);
                }
                EXPECT_LE(largest_difference(ours.grab().toImage(), own.grab().toImage()), 3)
                    << size.width() << "x" << size.height() << " enabled " << enabled << " down " << down;
            }
        }
    }
}

int threads_of_this_process() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

// In a process of its own, so that no earlier test has left the painter's
// workers waiting: painting a window with a large frame and a tall key starts
// no thread.
TEST(PaintBandsAlone, NoPaintStartsAWorkerThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            guitest::applicazione_qt("paint_bands");
            QWidget window;
            window.resize(300, 420);
            auto* frame = new qtv::FrameBox(&window);
            frame->setGeometry(0, 0, 292, 345);
            auto* key = new qtv::ModelButton(QStringLiteral("ENT"), frame);
            key->setGeometry(190, 230, 41, 71);
            window.show();
            const int before = threads_of_this_process();
            window.grab();
            std::exit(threads_of_this_process() == before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
