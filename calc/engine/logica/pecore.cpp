/*
 * Keeps the flock in a vector indexed by id and moves it one step at a time, using the dog's
 * position and random draws from the caller. The sprite frame, the win test and the elapsed time
 * are derived from positions and clock values alone. SheepClass stores coordinates as int16 values
 * that its setters clamp to the field.
 */
#include "calc/engine/logica/pecore.h"

#include <algorithm>
#include <cmath>

namespace calc::pecore {

namespace {

// Nearest whole number, halves to the even neighbour.
double arrotonda(double v) {
    return std::nearbyint(v);
}

// Clamps to [0, massimo] and then truncates toward zero: 12.9 gives 12, 200 with massimo 176 gives
// 176, and -3 gives 0.
std::int16_t tieni(double v, int massimo) {
    if (!(v > 0)) return 0;  // negative and NaN
    if (v > massimo) return static_cast<std::int16_t>(massimo);
    return static_cast<std::int16_t>(v);
}

}  // namespace

void SheepClass::set_X(double v) {
    x_ = tieni(v, kMassimoX);
}

void SheepClass::set_Y(double v) {
    y_ = tieni(v, kMassimoY);
}

void aggiungi_pecora(Gregge& gregge, double x, double y, std::int16_t colour) {
    SheepClass pecora;
    pecora.set_X(x);
    pecora.set_Y(y);
    pecora.set_colour(colour);
    // The id is the sheep's index in the flock, and muovi_pecore uses it to skip a sheep when
    // comparing the sheep with itself.
    pecora.set_id(static_cast<std::int16_t>(gregge.size()));
    gregge.push_back(pecora);
}

Gregge nuovo_gregge(const Casuale& casuale) {
    Gregge gregge;
    for (int i = 0; i < 10; ++i) {
        double r1 = casuale();
        double r2 = casuale();
        aggiungi_pecora(gregge, std::floor(300 * r1), std::floor(100 * r2), i < 4 ? 0 : 1);
    }
    return gregge;
}

void muovi_pecore(Gregge& gregge, int dx, int dy, const Casuale& casuale) {
    for (SheepClass& s : gregge) {
        double x = s.X(), y = s.Y();
        double dist = arrotonda(std::sqrt((x - dx) * (x - dx) + (y - dy) * (y - dy)));
        if (dx == s.X())
            s.set_direction(dy < s.Y() ? 0 : 3.14);
        else
            s.set_direction(std::atan((dy - y) / (dx - x)) + (s.X() < dx ? 3.14 : 0));
        if (dist > 0 && dist < 50) {
            // A fleeing sheep moves away from the dog by (dog offset)·m/dist on each axis, with m
            // from 1 to 4 and one random number drawn per axis. For example, a sheep at (100,100)
            // with the dog at (110,100) has dist 10; with m 2 it goes to x 98, y 100.
            s.set_X(arrotonda(x - (dx - x) / (dist / (std::floor(4 * casuale()) + 1))));
            s.set_Y(arrotonda(y - (dy - y) / (dist / (std::floor(4 * casuale()) + 1))));
        }
    }
    for (SheepClass& s : gregge) {
        for (const SheepClass& t : gregge) {
            if (t.id() == s.id()) continue;
            double sx = s.X(), sy = s.Y(), tx = t.X(), ty = t.Y();
            double d = arrotonda(1 + std::sqrt((sx - tx) * (sx - tx) + (sy - ty) * (sy - ty)));
            if (d < 10) {
                s.set_X(arrotonda(sx - (tx - sx) / (d / (std::floor(2 * casuale()) + 0.5))));
                s.set_Y(arrotonda(sy - (ty - sy) / (d / (std::floor(2 * casuale()) + 0.5))));
            }
        }
    }
}

int fotogramma(double direction, int precedente) {
    double h = std::floor((direction + 1.68) * 180 / 3.14);
    if (!(h >= 0 && h <= 360)) return precedente;
    constexpr int kFotogrammi[] = {2, 3, 4, 5, 6, 7, 0, 1};
    int settore = h <= 45 ? 0 : static_cast<int>(std::ceil(h / 45)) - 1;
    return kFotogrammi[std::clamp(settore, 0, 7)];
}

bool pecore_nel_recinto(const Gregge& gregge) {
    for (const SheepClass& s : gregge) {
        bool dentro = s.colour() == 0 ? s.X() >= 20 && s.X() <= 62 : s.X() >= 120 && s.X() <= 160;
        if (!dentro || s.Y() < 214 || s.Y() > 285) return false;
    }
    return true;
}

int secondi_trascorsi(double adesso, double inizio) {
    constexpr long long kGiorno = 86400;
    double e = arrotonda(adesso - inizio);
    if (!std::isfinite(e)) return 0;
    long long s = static_cast<long long>(std::fmod(e, static_cast<double>(kGiorno)));
    // fmod keeps the sign of e, so this step folds the result into 0..86399: a start of 86390 and
    // a current time of 10 give 20.
    return static_cast<int>((s % kGiorno + kGiorno) % kGiorno);
}

std::string testo_tempo(int secondi) {
    return std::to_string(secondi / 60) + "." + std::to_string(secondi % 60);
}

}  // namespace calc::pecore
