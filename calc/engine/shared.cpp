/*
 * Holds the run's single Shared object, which reset_shared overwrites in place so references from
 * sh() stay valid, and turns a colour float into an int32, with NaN or out-of-range values giving
 * 0.
 */
#include "calc/engine/shared.h"

#include <cmath>
#include <limits>
#include <memory>

namespace calc {

namespace {
std::unique_ptr<Shared>& instance() {
    static std::unique_ptr<Shared> shared = std::make_unique<Shared>();
    return shared;
}
}  // namespace

Shared& sh() {
    return *instance();
}

void reset_shared() {
    *instance() = Shared{};
}

std::int32_t rgb(float colour) {
    double v = std::nearbyint(static_cast<double>(colour));
    if (!std::isfinite(v) || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(v);
}

}  // namespace calc
