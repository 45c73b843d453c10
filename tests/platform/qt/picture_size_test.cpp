// Picture sizes from file headers against Qt's own reader, on pictures of
// random sizes that Qt itself writes in each format it can write.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_widgets.h"
#include "platform/runtime/files.h"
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

// A picture in a folder whose name is not UTF-8: read by the bytes of its
// path, as shown and as measured, in a format the header reader knows and in
// one only Qt reads.
TEST_F(PictureSize, AFolderNamedInBytesThatAreNotUtf8) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/foto\xFF\xFE";
    ASSERT_TRUE(rt::make_folders(folder));
    qtv::QtPictures pictures;
    for (const char* format : {"png", "ppm"}) {
        QImage image(37, 21, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, format));
        const std::string path = folder + "/p." + format;
        ASSERT_TRUE(rt::write_file_atomic(path, bytes.toStdString()));
        SCOPED_TRACE(format);
        EXPECT_EQ(pictures.size(path), (svc::PictureSize{37, 21}));
        const QPixmap shown = qtv::load_picture(path);
        EXPECT_EQ(shown.size(), QSize(37, 21));
        EXPECT_EQ(shown.toImage().pixelColor(5, 5), QColor(Qt::red));
    }
    // Nothing was made beside the folder under another name.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path().toStdString())) {
        EXPECT_EQ(e.path().string(), folder);
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    // Removed by its bytes: Qt's own removal cannot name it.
    std::filesystem::remove_all(folder);
}

}  // namespace
