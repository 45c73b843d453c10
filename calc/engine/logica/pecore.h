// The sheep game's model: the flock, its flight from the dog and the pushing
// between sheep, the sprite frame for a heading, the pen test and the time
// label. Random numbers come from the caller, so every step is reproducible.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace calc::pecore {

// One sheep; X and Y are held on the field by their setters.
class SheepClass {
  public:
    std::int16_t id() const { return id_; }
    void set_id(std::int16_t v) { id_ = v; }
    std::int16_t colour() const { return colour_; }
    void set_colour(std::int16_t v) { colour_ = v; }
    std::int16_t Y() const { return y_; }
    void set_Y(double v);
    std::int16_t X() const { return x_; }
    void set_X(double v);
    double direction() const { return direction_; }
    void set_direction(double v) { direction_ = v; }

  private:
    std::int16_t id_ = 0, colour_ = 0, y_ = 0, x_ = 0;
    double direction_ = 0;
};

inline constexpr int kMassimoX = 176;
inline constexpr int kMassimoY = 312;

using Gregge = std::vector<SheepClass>;
// Random numbers in [0, 1), drawn in the order the rules name them.
using Casuale = std::function<double()>;

void aggiungi_pecora(Gregge& gregge, double x, double y, std::int16_t colour);

// A new flock: four white sheep, then six purple ones, each at
// (⌊300·r1⌋, ⌊100·r2⌋) held on the field.
Gregge nuovo_gregge(const Casuale& casuale);

// One step: every sheep within 50 pixels of the dog flees 1 to 4 pixels on
// each axis, then sheep closer than about 9 pixels push each other apart.
void muovi_pecore(Gregge& gregge, int dx, int dy, const Casuale& casuale);

// Sprite frame 0 to 7 for a heading; a heading outside the wheel keeps `precedente`.
int fotogramma(double direction, int precedente);

// True when every white sheep is in the left pen and every purple one in the
// right pen (also for an empty flock).
bool pecore_nel_recinto(const Gregge& gregge);

// Elapsed whole seconds between two times of day (seconds since midnight),
// taken modulo one day so a game over midnight counts on.
int secondi_trascorsi(double adesso, double inizio);

// The time label: minutes, ".", seconds, both plain (65 s: "1.5", 70 s: "1.10").
std::string testo_tempo(int secondi);

}  // namespace calc::pecore
