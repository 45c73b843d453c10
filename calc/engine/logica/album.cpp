/*
 * Locates numbered photo files and counts them, asking about the disk only through the Foto
 * callbacks. ultima_foto probes numbers upward from 1 with esiste_foto and stops at the first gap.
 * conta_foto raises that count to at least 1. file_foto tries ".jpg" and then ".bmp", and it needs
 * a file that both exists and loads.
 */
#include "calc/engine/logica/album.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace calc::album {

namespace {

// Photo numbers are Integer values; a folder never counts past them.
constexpr int kNumeroMassimo = 32766;

}  // namespace

std::string percorso_foto(const std::string& cartella_programma, const std::string& cartella_foto,
                          int numero, const char* estensione) {
    std::string cartella = cartella_programma;
    // Only one final separator is dropped, because the photo folder brings its own leading
    // backslash: "C:\prog\" with "\foto1" and N 7 gives "C:\prog\foto1\quorfot7.jpg".
    if (!cartella.empty() && (cartella.back() == '\\' || cartella.back() == '/'))
        cartella.pop_back();
    return cartella + cartella_foto + "\\quorfot" + std::to_string(numero) + estensione;
}

bool esiste_foto(const Foto& foto, const std::string& cartella_programma,
                 const std::string& cartella_foto, int numero) {
    return foto.esiste(percorso_foto(cartella_programma, cartella_foto, numero, ".jpg")) ||
           foto.esiste(percorso_foto(cartella_programma, cartella_foto, numero, ".bmp"));
}

int ultima_foto(const Foto& foto, const std::string& cartella_programma,
                const std::string& cartella_foto) {
    int n = 1;
    // A gap ends the count: with photos 1, 2 and 4 present, the result is 2. The result never
    // exceeds kNumeroMassimo.
    while (n <= kNumeroMassimo && esiste_foto(foto, cartella_programma, cartella_foto, n))
        ++n;
    return n - 1;
}

int conta_foto(const Foto& foto, const std::string& cartella_programma,
               const std::string& cartella_foto) {
    return std::max(1, ultima_foto(foto, cartella_programma, cartella_foto));
}

std::string file_foto(const Foto& foto, const std::string& cartella_programma,
                      const std::string& cartella_foto, int numero) {
    for (const char* estensione : {".jpg", ".bmp"}) {
        std::string percorso = percorso_foto(cartella_programma, cartella_foto, numero, estensione);
        // A ".jpg" that exists but does not load falls through to the ".bmp" of the same number.
        if (foto.esiste(percorso) && foto.leggibile(percorso)) return percorso;
    }
    return {};
}

int foto_successiva(int attuale, int massimo) {
    // Anything outside 1 to massimo - 1 restarts at 1: (3, 5) gives 4, (5, 5) gives 1 and (0, 5)
    // gives 1.
    return attuale >= massimo || attuale < 1 ? 1 : attuale + 1;
}

int voce_intervallo(int secondi) {
    const int* fine = std::end(kVociIntervallo);
    const int* trovata = std::find(std::begin(kVociIntervallo), fine, secondi);
    // 10 is in the list at index 9, so the result is always a valid index: 15 gives 10, and 11
    // (not listed) gives 9.
    if (trovata == fine) trovata = std::find(std::begin(kVociIntervallo), fine, 10);
    return static_cast<int>(trovata - std::begin(kVociIntervallo));
}

int intervallo_ms(double secondi) {
    // The negated test also catches NaN, which becomes 1. The value is then capped at 60 and its
    // fraction dropped, so 2.7 gives 2000.
    if (!(secondi >= 1)) secondi = 1;
    if (secondi > 60) secondi = 60;
    return static_cast<int>(std::floor(secondi)) * 1000;
}

}  // namespace calc::album
