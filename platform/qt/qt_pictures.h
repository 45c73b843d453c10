#pragma once
// The picture loader on Qt's image readers: JPEG, BMP and GIF files.
#include "platform/services/services.h"

namespace qtv {

class QtPictures : public svc::Pictures {
  public:
    std::optional<svc::PictureSize> size(const std::string& path) override;
};

}  // namespace qtv
