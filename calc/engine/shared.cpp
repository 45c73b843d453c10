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

Pila pila_da(const Shared& s) {
    return {s.stackx, s.stacky, s.stackz, s.stackt,        s.stackr,
            s.stacks, s.stacku, s.stackv, s.stack_appoggio};
}

void scrivi_pila(Shared& s, const Pila& p) {
    s.stackx = p.x;
    s.stacky = p.y;
    s.stackz = p.z;
    s.stackt = p.t;
    s.stackr = p.r;
    s.stacks = p.s;
    s.stacku = p.u;
    s.stackv = p.v;
    s.stack_appoggio = p.appoggio;
}

std::int32_t rgb(float colour) {
    double v = std::nearbyint(static_cast<double>(colour));
    if (!std::isfinite(v) || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(v);
}

}  // namespace calc
