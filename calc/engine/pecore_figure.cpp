#include "calc/engine/pecore_figure.h"

#include <cmath>
#include <cstdint>

namespace calc::pecore {

namespace {

constexpr std::int32_t rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

constexpr std::int32_t kNero = 0, kBianco = rgb(255, 255, 255);
constexpr std::int32_t kLana = rgb(244, 244, 236), kRiccioli = rgb(214, 214, 206);
constexpr std::int32_t kMusoBianco = rgb(70, 60, 56);
constexpr std::int32_t kViola = rgb(150, 60, 190), kRiccioliViola = rgb(120, 44, 160);
constexpr std::int32_t kMusoViola = rgb(60, 20, 80);
constexpr std::int32_t kRecinto = rgb(136, 92, 46), kPaletto = rgb(96, 62, 30);

// Where the field shows a sheep's top-left corner: the game copies the field
// into its buffer from the field's point (2, 3).
constexpr int kScartoX = 2, kScartoY = 3;

struct Recinto {
    int x1, y1, x2, y2;  // the places a sheep may take inside (X, Y)
    std::int32_t muro, pavimento;
};

void muro(ui::Surface& s, int x1, int y1, int x2, int y2, std::int32_t colore) {
    s.fill_rect(x1, y1, x2 - x1 + 1, y2 - y1 + 1, colore);
}

// A pen open at the top: walls just outside the cells its sheep may take.
void disegna_recinto(ui::Surface& s, const Recinto& r) {
    int sinistra = r.x1 + kScartoX - 3, destra = r.x2 + kScartoX + kCella + 1;
    int alto = r.y1 + kScartoY - 3, basso = r.y2 + kScartoY + kCella + 1;
    muro(s, sinistra + 2, alto + 2, destra - 2, basso - 2, r.pavimento);
    muro(s, sinistra, alto, sinistra + 1, basso, r.muro);
    muro(s, destra - 1, alto, destra, basso, r.muro);
    muro(s, sinistra, basso - 1, destra, basso, r.muro);
    // Stubs of the top wall beside the gate.
    muro(s, sinistra, alto, sinistra + 11, alto + 1, r.muro);
    muro(s, destra - 11, alto, destra, alto + 1, r.muro);
}

}  // namespace

ui::Surface campo() {
    ui::Surface s(kLarghezzaCampo, kAltezzaCampo);
    // Grass with a fixed speckle of lighter and darker blades.
    for (int y = 0; y < kAltezzaCampo; ++y) {
        for (int x = 0; x < kLarghezzaCampo; ++x) {
            std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                              static_cast<std::uint32_t>(y) * 19349663u;
            h = (h ^ (h >> 13)) * 1274126177u;
            int v = static_cast<int>((h >> 16) % 7);
            s.set_pixel(x, y, rgb(52 + 3 * v, 132 + 6 * v, 46 + 2 * v));
        }
    }
    // The fence along the field's edges as the window shows them (the
    // game shows the field from its point (4, 6)), with posts.
    const int sx = 4, dx = kLarghezzaCampo - 2, alto = 6, basso = kAltezzaCampo - 7;
    muro(s, sx, alto, sx + 1, basso, kRecinto);
    muro(s, dx - 1, alto, dx, basso, kRecinto);
    muro(s, sx, alto, dx, alto + 1, kRecinto);
    muro(s, sx, basso - 1, dx, basso, kRecinto);
    for (int y = alto; y <= basso; y += 24) {
        muro(s, sx - 1, y, sx + 2, y + 3, kPaletto);
        muro(s, dx - 2, y, dx + 1, y + 3, kPaletto);
    }
    for (int x = sx; x <= dx; x += 24) {
        muro(s, x, alto - 1, x + 3, alto + 2, kPaletto);
        muro(s, x, basso - 2, x + 3, basso + 1, kPaletto);
    }
    disegna_recinto(s, {20, 214, 62, 285, kBianco, rgb(150, 196, 140)});
    disegna_recinto(s, {120, 214, 160, 285, kViola, rgb(150, 150, 170)});
    return s;
}

ui::Surface foglio_sprite() {
    ui::Surface s(kLarghezzaFoglio, kAltezzaFoglio, kNero);
    s.fill_rect(0, kRigaMaschere, kLarghezzaFoglio, kCella, kBianco);
    for (int a = 0; a < 8; ++a) {
        // Frame a is chosen for headings around (a - 2) 45 - 73.5 degrees
        // (screen coordinates, y down); the head points that way.
        double angolo = ((a - 2) * 45 - 73.5) * 3.14159265358979 / 180;
        double ux = std::cos(angolo), uy = std::sin(angolo);
        for (int y = 0; y < kCella; ++y) {
            for (int x = 0; x < kCella; ++x) {
                double px = x - 9.5, py = y - 9.5;
                double lungo = px * ux + py * uy, largo = -px * uy + py * ux;
                double c = lungo + 1.5;
                bool corpo = (c * c) / 49 + (largo * largo) / 30 <= 1;
                double tx = lungo - 6, ty = largo;
                bool testa = tx * tx + ty * ty <= 8.5;
                if (!corpo && !testa) continue;
                bool riccio = ((x * 3 + y * 5) % 7) == 0;
                int cx = kCella * a + x;
                s.set_pixel(cx, y, testa ? kMusoBianco : riccio ? kRiccioli : kLana);
                s.set_pixel(cx, kCella + y, testa ? kMusoViola : riccio ? kRiccioliViola : kViola);
                s.set_pixel(cx, kRigaMaschere + y, kNero);
            }
        }
    }
    return s;
}

void disegna_pecore(const Gregge& gregge, ui::Surface& target, const ui::Surface& sprite) {
    int a = 0;
    for (const SheepClass& s : gregge) {
        a = fotogramma(s.direction(), a);
        ui::blit(target, s.X(), s.Y(), kCella, kCella, sprite, kCella * a, kRigaMaschere,
                 ui::RasterOp::And);
        ui::blit(target, s.X(), s.Y(), kCella, kCella, sprite, kCella * a, kCella * s.colour(),
                 ui::RasterOp::Xor);
    }
}

}  // namespace calc::pecore
