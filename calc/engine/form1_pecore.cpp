// The sheep game in the main window's photo area: Start/Reset makes a new
// flock, every mouse move over the window is one step of the game (the dog
// is the pointer), drawn through an off-screen buffer and copied onto the
// window, and the elapsed time and the best time show in their labels.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/pecore_figure.h"
#include "calc/engine/shared.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// The window shows the buffer from its point (2, 3) at its own pixel (60, 90);
// the pointer's place less (60, 90) is the dog's place.
constexpr int kFinestraX = 60, kFinestraY = 90;
constexpr int kOrigineX = 2, kOrigineY = 3;
constexpr int kLarghezzaCopia = 240, kAltezzaCopia = 380;

double secondi_da_mezzanotte() {
    return std::fmod(svc::get().clock->local_seconds(), 86400.0);
}

// Random numbers of the game, from the program's generator.
double casuale() {
    return static_cast<double>(svc::get().random->next());
}

void semina_dall_orologio() {
    auto& s = svc::get();
    double seconds = s.clock->local_seconds();
    std::uint64_t seed = 0;
    static_assert(sizeof seed == sizeof seconds);
    std::memcpy(&seed, &seconds, sizeof seed);
    s.random->reseed(seed ^ static_cast<std::uint64_t>(s.clock->ticks_ms()));
}

}  // namespace

// The pictures of the game, made once, and the buffer the size of Picbuf.
void Form1::prepara_pecore() {
    if (campo_pecore.empty()) campo_pecore = pecore::campo();
    if (sprite_pecore.empty()) sprite_pecore = pecore::foglio_sprite();
    if (buffer_pecore.empty()) {
        ui::Control& buffer = c("Picbuf");
        buffer_pecore = ui::Surface(buffer.pixel_width(), buffer.pixel_height(), back_color());
    }
}

// Start, or Reset in the middle of a game: a new flock and a new clock.
void Form1::Command8_Click() {
    ui::Control& tasto = c("Command8");
    if (tasto.caption() == "Reset") {
        gregge.clear();
        c("Label2").set_caption("0:0");
    }
    tasto.set_caption("Reset");
    inizio_pecore = secondi_da_mezzanotte();
    semina_dall_orologio();
    gregge = pecore::nuovo_gregge(casuale);
}

// One step of the game at each mouse move while it is shown and a flock runs.
void Form1::Form_MouseMove(int, int, double x, double y) {
    if (sh().modo_pecore != -1 || gregge.empty()) return;
    int dx = static_cast<int>(std::nearbyint(x - kFinestraX));
    int dy = static_cast<int>(std::nearbyint(y - kFinestraY));
    pecore::muovi_pecore(gregge, dx, dy, casuale);
    prepara_pecore();
    ui::blit(buffer_pecore, 0, 0, kLarghezzaCopia, kAltezzaCopia, campo_pecore, kOrigineX,
             kOrigineY);
    pecore::disegna_pecore(gregge, buffer_pecore, sprite_pecore);
    paint_pixels(buffer_pecore, kOrigineX, kOrigineY, kLarghezzaCopia, kAltezzaCopia, kFinestraX,
                 kFinestraY);
    int secondi = pecore::secondi_trascorsi(secondi_da_mezzanotte(), inizio_pecore);
    ui::Control& tempo = c("Label2");
    tempo.set_caption(pecore::testo_tempo(secondi));
    if (!pecore::pecore_nel_recinto(gregge)) return;
    ui::msgbox("Congratulations\r\rYou are the top dog\rIt took you " + tempo.caption() +
               "m to roundem up.");
    // The best time is the fewest seconds; its label keeps the minutes and
    // seconds text of the time that set it.
    if (tempo_migliore < 0 || secondi < tempo_migliore) {
        tempo_migliore = secondi;
        c("Label5").set_caption(tempo.caption());
    }
    c("Command8").set_caption("Start");
    gregge.clear();
}

// The game shows again where the window was covered.
void Form1::Form_Paint() {
    if (sh().modo_pecore != -1 || buffer_pecore.empty()) return;
    paint_pixels(buffer_pecore, kOrigineX, kOrigineY, kLarghezzaCopia, kAltezzaCopia, kFinestraX,
                 kFinestraY);
}

}  // namespace calc
