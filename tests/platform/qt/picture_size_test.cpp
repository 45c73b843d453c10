// Picture sizes from file headers against Qt's own reader, on pictures of
// random sizes that Qt itself writes in each format it can write.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <fstream>
#include <random>

#include "platform/qt/qt_pictures.h"
#include "platform/runtime/picture_header.h"
#include "tests/platform/qt/qt_fixture.h"

namespace {

class PictureSize : public guitest::QtTest {};

TEST_F(PictureSize, HeadersAgreeWithQtsReader) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> side(1, 3000);
    const struct {
        const char* format;
        QImage::Format pixels;
    } formats[] = {{"jpg", QImage::Format_RGB32},
                   {"jpg", QImage::Format_Grayscale8},
                   {"bmp", QImage::Format_RGB32},
                   {"bmp", QImage::Format_Indexed8},
                   {"png", QImage::Format_ARGB32}};
    qtv::QtPictures pictures;
    int file = 0;
    for (const auto& f : formats) {
        for (int n = 0; n < 6; ++n) {
            QImage image(side(random), side(random) / (n % 3 + 1) + 1, f.pixels);
            if (f.pixels == QImage::Format_Indexed8) image.setColorCount(2);
            image.fill(0);
            const QString path = dir.filePath(QStringLiteral("p%1.%2").arg(file++).arg(f.format));
            ASSERT_TRUE(image.save(path, f.format)) << path.toStdString();
            const QSize qt = QImageReader(path).size();
            std::ifstream in(path.toStdString(), std::ios::binary);
            const auto header = rt::picture_header_size(in);
            ASSERT_TRUE(header.has_value()) << path.toStdString();
            EXPECT_EQ(QSize(header->width, header->height), qt) << path.toStdString();
            EXPECT_EQ(pictures.size(path.toStdString()),
                      (svc::PictureSize{qt.width(), qt.height()}))
                << path.toStdString();
        }
    }
}

}  // namespace
