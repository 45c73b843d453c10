#include "platform/qt/qt_pictures.h"

#include <QImageReader>

namespace qtv {

std::optional<svc::PictureSize> QtPictures::size(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    if (!reader.canRead()) return std::nullopt;
    QSize s = reader.size();
    if (!s.isValid()) {
        QImage image = reader.read();
        if (image.isNull()) return std::nullopt;
        s = image.size();
    }
    return svc::PictureSize{s.width(), s.height()};
}

}  // namespace qtv
