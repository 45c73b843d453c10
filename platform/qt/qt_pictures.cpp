#include "platform/qt/qt_pictures.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <sstream>

#include "platform/qt/qt_convert.h"
#include "platform/runtime/picture_header.h"

namespace qtv {

std::optional<svc::PictureSize> QtPictures::size(const std::string& path) {
    // Opened by the bytes of its path, whatever their encoding, through the
    // file layer.
    QFile file;
    if (!open_for_reading(file, path)) return std::nullopt;
    // A plain header answers at once; only the others load the image
    // readers (for a JPEG, its plugin and library, some milliseconds).
    {
        const QByteArray bytes = file.read(1 << 18);  // the headers lie in front
        std::istringstream in(
            std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (auto s = rt::picture_header_size(in)) return svc::PictureSize{s->width, s->height};
        if (!file.seek(0)) return std::nullopt;
    }
    QImageReader reader(&file,
                        QFileInfo(QString::fromStdString(path)).suffix().toLower().toLatin1());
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
