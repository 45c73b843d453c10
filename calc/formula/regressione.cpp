/*
 * Fits four models by least squares on transformed coordinates. Each point adds into four running
 * sums, one per model, using ln x and/or ln y in place of x and y. Each model's slope, intercept
 * and r squared come from the centred sums. `ordina` ranks the array by r squared and `ruota`
 * cycles it, one model at a time.
 */
#include "calc/formula/regressione.h"

#include <cmath>

#include "platform/runtime/numtext.h"

namespace calc::formula {

namespace {

std::string piano(double v) {
    return rt::trim(rt::str(v));
}

// Running totals of u, v, u², v² and uv for one model's transformed points.
struct Somme {
    double u = 0, v = 0, uu = 0, vv = 0, uv = 0;
    void aggiungi(double a, double b) {
        u += a;
        v += b;
        uu += a * a;
        vv += b * b;
        uv += a * b;
    }
};

}  // namespace

std::string testo_modello(int numero, double a, double b) {
    const std::string A = piano(a), B = piano(b);
    switch (numero) {
        case 1:
            // Only a b of 0 or more gets an explicit "+"; a negative b's text carries its own
            // minus.
            return A + (b >= 0 ? "+" : "") + B + "*x";
        case 2:
            return A + "*e^(" + B + "*x)";
        case 3:
            return A + "+" + B + "*Lnx";
        default:
            return A + "*x^" + B;
    }
}

std::string testo_precisione(double r2) {
    return rt::trim(rt::str(r2).substr(0, 6));
}

std::optional<std::array<Modello, 4>> adatta(const std::vector<Punto>& punti) {
    if (punti.empty()) return std::nullopt;
    std::array<Somme, 4> somme{};
    for (const Punto& p : punti) {
        // A coordinate of 0 or below rejects the whole set before any logarithm is taken.
        if (!(p.x > 0) || !(p.y > 0)) return std::nullopt;
        const double lx = std::log(p.x), ly = std::log(p.y);
        somme[0].aggiungi(p.x, p.y);
        somme[1].aggiungi(p.x, ly);
        somme[2].aggiungi(lx, p.y);
        somme[3].aggiungi(lx, ly);
    }
    const double n = static_cast<double>(punti.size());
    std::array<Modello, 4> modelli{};
    for (int k = 0; k < 4; ++k) {
        const Somme& s = somme[static_cast<std::size_t>(k)];
        // Centred sums. For example, points (1,2) and (2,4) on the linear model give u=3, v=6,
        // uu=5, vv=20, uv=10, n=2, so suu=0.5, svv=2, suv=1, b=2, c=0 and r2=1.
        const double suu = s.uu - s.u * s.u / n;
        const double svv = s.vv - s.v * s.v / n;
        const double suv = s.uv - s.u * s.v / n;
        // A single point or a constant coordinate makes a variance zero, and this fails all four
        // models, not just that one.
        if (suu == 0 || svv == 0) return std::nullopt;
        Modello& m = modelli[static_cast<std::size_t>(k)];
        m.numero = k + 1;
        m.b = suv / suu;
        const double c = (s.v - m.b * s.u) / n;
        // The exponential and power models fit ln y, so the intercept is ln a and exp recovers a.
        m.a = (k == 1 || k == 3) ? std::exp(c) : c;
        m.r2 = suv * suv / (suu * svv);
        if (!std::isfinite(m.a) || !std::isfinite(m.b) || !std::isfinite(m.r2)) return std::nullopt;
        m.formula = testo_modello(m.numero, m.a, m.b);
    }
    return modelli;
}

// Bubble sort. The strict ">" never swaps equal values, which keeps ties in their order, and four
// passes over four entries always finish the sort.
std::array<Modello, 4> ordina(std::array<Modello, 4> modelli) {
    for (int passata = 0; passata < 4; ++passata)
        for (std::size_t j = 0; j < 3; ++j)
            if (modelli[j + 1].r2 > modelli[j].r2) std::swap(modelli[j], modelli[j + 1]);
    return modelli;
}

void ruota(std::array<Modello, 4>& modelli) {
    Modello primo = modelli[0];
    for (std::size_t i = 1; i < 4; ++i)
        modelli[i - 1] = modelli[i];
    modelli[3] = primo;
}

}  // namespace calc::formula
