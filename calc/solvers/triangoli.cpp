/*
 * Solves triangles and polygons in the window's angle unit and turns the results into the window's
 * texts. risolvi and calcola_poligono convert angles to radians through fattore and use mezzo_giro
 * as the half-turn, so one set of formulas serves both units. The text helpers right-align values
 * by UTF-8 character count, so each tape cell comes out 28 characters wide.
 */
#include "calc/solvers/triangoli.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/runtime/numtext.h"

namespace calc::triangoli {

namespace {

const double kPi = 4 * std::atan(1.0);

std::size_t caratteri(std::string_view t) {
    std::size_t n = 0;
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), which gives one per
    // character.
    for (unsigned char ch : t)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

std::string a_destra(std::string_view testo, std::size_t larghezza) {
    std::string t = rt::trim(testo);
    std::size_t n = caratteri(t);
    // For example, "12" at width 5 gives three blanks then "12"; a text of width or more
    // characters is cut by rt::left.
    if (n >= larghezza) return rt::left(t, larghezza);
    return std::string(larghezza - n, ' ') + t;
}

bool finito(const Triangolo& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.h) &&
           std::isfinite(t.x) && std::isfinite(t.y);
}

}  // namespace

double mezzo_giro(bool radianti) {
    return radianti ? kPi : 180;
}

double fattore(bool radianti) {
    return radianti ? 1 : kPi / 180;
}

Esito risolvi(int combinazione, double v1, double v2, double v3, bool radianti) {
    Esito e;
    const double H = mezzo_giro(radianti), f = fattore(radianti);
    const double b = v1;
    Triangolo t;
    t.b = b;
    // The masks are 1 for box 1, 2 for box 2 and 4 for box 3, so 6, 5 and 3 mark two boxes
    // together.
    auto rifiuta = [&](int mask) {
        e.rifiutate = mask;
        return e;
    };
    // Checks of the sides, heights and angles the combination reads.
    auto lato = [](double v) { return v < 0; };
    auto angolo = [&](double v) { return v < 0 || v > H; };
    double x = 0, y = 0, a = 0, c = 0, h = 0, p = 0;
    switch (combinazione) {
        case bxy:
            x = v2;
            y = v3;
            // Two right angles, or x + y of a half-turn or more, leave no third vertex; tan of a
            // right angle would also blow up the formula below.
            if (std::fabs(x) == H / 2 && std::fabs(y) == H / 2) return rifiuta(6);
            if (std::fabs(x + y) >= H) return rifiuta(6);
            if (b <= 0) return rifiuta(1);
            if (angolo(x)) return rifiuta(2);
            if (angolo(y)) return rifiuta(4);
            // The foot of the height lies at p = a cos x from X, and h = p tan x = (b − p) tan y
            // gives p = b tan y / (tan x + tan y). For example, in degrees with b = 2 and x = y =
            // 45: p = 1, a ≈ 1.414, h = 1, c ≈ 1.414.
            a = b * std::tan(y * f) / (std::tan(x * f) + std::tan(y * f)) / std::cos(x * f);
            h = a * std::sin(x * f);
            c = h / std::sin(y * f);
            break;
        case bxa:
            x = v2;
            a = v3;
            if (b <= 0) return rifiuta(1);
            if (angolo(x)) return rifiuta(2);
            if (lato(a)) return rifiuta(4);
            // sin(pi) in doubles is not exactly 0, so a straight angle x sets h to 0 directly.
            h = x == H ? 0 : a * std::sin(x * f);
            p = a * std::cos(x * f);
            c = std::sqrt(h * h + (b - p) * (b - p));
            // For example, in degrees with b = 4, x = 90 and a = 3: h = 3, p ≈ 0, c = 5, y ≈
            // 36.87.
            y = std::acos((b - p) / c) / f;
            break;
        case bca:
            c = v2;
            a = v3;
            // Each triangle inequality rejects the two boxes other than the side that is too long,
            // and these checks run before the sign checks.
            if (b > a + c) return rifiuta(6);
            if (c > a + b) return rifiuta(5);
            if (a > b + c) return rifiuta(3);
            if (b <= 0) return rifiuta(1);
            if (lato(c)) return rifiuta(2);
            if (lato(a)) return rifiuta(4);
            // This is the law of cosines projected on b. For example, b = 4, c = 3, a = 5 gives p
            // = 4, h = 3, x ≈ 36.87 and y = 90 degrees.
            p = (a * a - c * c + b * b) / (2 * b);
            h = std::sqrt(a * a - p * p);
            x = std::acos(p / a) / f;
            y = std::acos((b - p) / c) / f;
            break;
        case bha:
            h = v2;
            a = v3;
            if (b <= 0) return rifiuta(1);
            if (lato(h)) return rifiuta(2);
            if (lato(a)) return rifiuta(4);
            // An h greater than a makes asin not finite, which the check after the switch reports
            // as errore; x never exceeds a right angle here.
            x = std::asin(h / a) / f;
            p = a * std::cos(x * f);
            c = std::sqrt(h * h + (b - p) * (b - p));
            y = std::acos((b - p) / c) / f;
            break;
        case bxh:
            x = v2;
            h = v3;
            // A zero h or zero x gives no triangle (a would divide by sin 0), so these are
            // rejected before the other checks.
            if (h == 0) return rifiuta(4);
            if (x == 0) return rifiuta(2);
            if (b <= 0) return rifiuta(1);
            if (angolo(x)) return rifiuta(2);
            if (lato(h)) return rifiuta(4);
            a = h / std::sin(x * f);
            p = a * std::cos(x * f);
            c = std::sqrt(h * h + (b - p) * (b - p));
            y = std::acos((b - p) / c) / f;
            break;
        default:
            return e;
    }
    t.a = a;
    t.c = c;
    t.h = h;
    // The angles are narrowed to float before the finite check, so a value beyond float range
    // counts as errore, as does an area b·h/2 that overflows.
    t.x = static_cast<float>(x);
    t.y = static_cast<float>(y);
    if (!finito(t) || !std::isfinite(b * h / 2)) {
        e.errore = true;
        return e;
    }
    e.ok = true;
    e.t = t;
    return e;
}

double angolo_z(const Triangolo& t, bool radianti) {
    // For example, in degrees x = 30 and y = 60 give z = 90; the floats are widened first, so z
    // carries their rounding.
    return mezzo_giro(radianti) - static_cast<double>(t.x) - static_cast<double>(t.y);
}

std::string formatta(double v, int d, int decimali, bool scientifico) {
    constexpr const char* kScientifico = "0.00E+00;-0.00E+00;0.00E-00";
    if (d < 0) d = 0;
    if (d > 15) d = 15;
    std::string zeri(static_cast<std::size_t>(d), '0');
    std::string fisso = "#,##0." + zeri;
    // For example, d = 3 gives "#,##0.000;-#,##0.000;#,##0.000".
    std::string schema = fisso + ";-" + fisso + ";" + fisso;
    if (scientifico) return rt::format(v, kScientifico);
    const int k = d <= 7 ? 17 - d : 8;
    bool forma_fissa;
    if (v == 0) {
        // With six decimals a zero takes the scientific form.
        forma_fissa = d != 6;
    } else {
        // A value stays in fixed form when its integer part over 10^k prints in under 5 characters
        // and it exceeds 10^-decimali; for example, with decimali = 4 the value 0.00005 goes to
        // the scientific form.
        const double intero = rt::int_part(v / std::pow(10.0, k));
        forma_fissa = rt::str(intero).size() < 5 && std::fabs(v) > std::pow(10.0, -decimali);
    }
    return rt::format(v, forma_fissa ? schema : kScientifico);
}

std::string testo_semplice(double v) {
    std::string t = rt::cstr(v);
    return v < 0 ? t : " " + t;
}

std::string testo_semplice(float v) {
    // Seven significant digits, as a single-precision value is written.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    // For example, 0.1f is 0.100000001490116 as a double; rounding to 7 digits and back gives 0.1
    // before the double text is made.
    double arrotondato = std::strtod(buf, nullptr);
    return testo_semplice(arrotondato);
}

std::string cella_operazione(std::string_view testo, std::string_view sigla) {
    return a_destra(testo, 23) + std::string(sigla);
}

std::string cella_valore(std::string_view testo, std::string_view etichetta) {
    // A 5-character label gets 22 columns and a 4-character one 23, so with the trailing blank
    // both cells are 28 wide, like the 23 + 5 of an operation cell.
    const std::size_t larghezza = etichetta.size() == 5 ? 22 : 23;
    return a_destra(testo, larghezza) + std::string(etichetta) + " ";
}

std::string cella_vuota() {
    return std::string(25, ' ') + " | ";
}

std::array<const char*, 2> etichette_ingresso(int combinazione) {
    switch (combinazione) {
        case bxy:
            return {" ax |", " ay |"};
        case bxa:
            return {" ax |", " la |"};
        case bca:
            return {" lc |", " la |"};
        case bha:
            return {" h |", " la |"};
        default:
            return {" ax |", " h |"};
    }
}

EsitoPoligono calcola_poligono(Poligono& p, bool radianti) {
    EsitoPoligono e;
    const double H = mezzo_giro(radianti), f = fattore(radianti);
    // Pass 0 walks the entered sides. If the walk does not close, the last side is changed, and
    // pass 1 walks again to confirm closure and take the area.
    for (int passo = 0; passo < 2; ++passo) {
        double area = 0;
        p.angoli[0] = p.angoli[1] = 0;
        p.lati[0] = 0;
        // Side 1 lies on the x axis between the origin and (−lati[1], 0); the walk starts at its
        // far end, turns the heading by H − angle at each vertex, and must come back to the
        // origin.
        double px = -p.lati[1], py = 0, theta = 0;
        int n = 2;
        for (; n <= 100; ++n) {
            // A vertex with both angle and side 0 ends the list; otherwise the walk runs up to
            // index 100.
            if (p.angoli[n] == 0 && p.lati[n] == 0) break;
            theta += H - p.angoli[n];
            // Slots 0 and 1 keep the start point of the side just walked, which the closing step
            // below needs.
            p.angoli[0] = px;
            p.angoli[1] = py;
            const double nx = px - p.lati[n] * std::cos(theta * f);
            const double ny = py + p.lati[n] * std::sin(theta * f);
            // This is a trapezoid sum over the sides, and side 1 on y = 0 adds nothing. For
            // example, a unit square in degrees walks (−1,0)→(−1,1)→(0,1)→(0,0) and gives 1 + 0 +
            // 0 = 1.
            area += (px + nx) * (py - ny) / 2;
            px = nx;
            py = ny;
        }
        if (!std::isfinite(area) || !std::isfinite(px) || !std::isfinite(py)) return e;
        // The walk stopped at vertex 2: only side 1 was entered.
        if (n == 2) return e;
        if (std::fabs(px) <= 1e-9 && std::fabs(py) <= 1e-9) {
            e.ok = true;
            e.area = area;
            return e;
        }
        // If the second pass still misses the origin, the result has ok false with chiusura
        // already set.
        if (passo == 1) return e;
        // The last walked vertex takes the side and angle that lead from the
        // start of its side back to the origin.
        const double X = p.angoli[0], Y = p.angoli[1];
        const double lato = std::sqrt(X * X + Y * Y);
        // A heading θ moves along (−cos θ, sin θ), so the heading toward the origin from (X, Y) is
        // atan2(−Y, X).
        const double direzione = std::atan2(-Y, X) / f;
        // Solving θ before the last step + H − angle = direzione gives this angle, kept in [0,
        // 2H). For example, in degrees with sides 1 1 1 and angles 90 90: X = −1, Y = 1, lato ≈
        // 1.414, direzione = −135, and the angle is (180 + 90 + 135) mod 360 = 45; pass 1 then
        // gives area 0.5.
        double angolo = std::fmod(theta + p.angoli[n - 1] - direzione, 2 * H);
        if (angolo < 0) angolo += 2 * H;
        if (!std::isfinite(lato) || !std::isfinite(angolo)) return e;
        // Pass 1 resets lati[0] and slots 0 and 1, so after the call the closing values remain in
        // lati[n − 1], angoli[n − 1] and the result.
        p.lati[0] = lato;
        p.angoli[0] = angolo;
        p.lati[n - 1] = lato;
        p.angoli[n - 1] = angolo;
        e.chiusura = true;
        e.lato_chiusura = lato;
        e.angolo_chiusura = angolo;
    }
    return e;
}

}  // namespace calc::triangoli
