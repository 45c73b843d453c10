#include "platform/qt/qt_pictures.h"

#include <QImageReader>
#include <fstream>

#include "platform/runtime/picture_header.h"

namespace qtv {

std::optional<svc::PictureSize> QtPictures::size(const std::string& path) {
    // A plain header answers at once; only the others load the image
    // readers (for a JPEG, its plugin and library, some milliseconds).
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) return std::nullopt;
        if (auto s = rt::picture_header_size(file)) return svc::PictureSize{s->width, s->height};
    }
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
