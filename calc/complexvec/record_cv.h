#pragma once
// The complex-number and vector windows' records of the state file (25-byte
// records): the complex window owns 2107 to 2163, the vector window 2440 to
// 2521. The codecs work on record buffers; reading checks every value (a
// text within its record, an Integer or flag within its range, a finite
// number) and refuses the whole range when one is wrong, so a bad file never
// gives the window half a state.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "calc/complexvec/complesso.h"
#include "calc/complexvec/vettori.h"
#include "platform/runtime/records.h"

namespace calc::stato {

struct RecordCv {
    cv::StatoCv stato;  // levels, last x and the four texts (the parts are not kept)
    double fattore_gradi = 0;
    bool immesso = false;
    double appoggio_cv = 0;
    std::int16_t sollevamento = 0;
    std::int16_t flag_d = 0;
    std::int16_t modo_memoria = 0;
    std::int16_t errore_cv = 0;
    std::int16_t entra_muto = 0;
    bool altre_funzioni = false;
    std::array<std::string, 16> celle;  // stacx(0), stacy(0), stacx(1) ... stacy(7)
    bool polare = true;
    // Texts of vettore, reale, angolo, immaginario; captions of ics, ips, vet, ang.
    std::array<std::string, 8> testi;
};

void scrivi_cv(rt::RecordBuffer& file, const RecordCv& r);
bool leggi_cv(const rt::RecordBuffer& file, RecordCv& r);

struct RecordVe {
    std::array<bool, 3> immesso_xyz{};
    double riservato = 0;
    double modulo_ve = 0, beta_ve = 0, fi_ve = 0;
    ve::Terna operando_a{}, operando_b{};
    std::array<double, 12> riservati{};
    bool modo_quaterne = false;
    std::array<bool, 4> immesso_sijk{};
    double scalare_a = 0, scalare_b = 0;
    bool polare = false;
    bool gradi = false;
    // Texts of stacre, stacvex, stacvey, stacvez, levels 0 to 3.
    std::array<std::array<std::string, 4>, 4> quaterne;
    std::array<std::string, 3> entrata;    // vettx, vetty, vettz
    std::array<std::string, 4> entrata_q;  // sreal, svettx, svetty, svettz
    ve::Terna vettore_x{}, vettore_y{}, vettore_z{};
    // Texts of stacvx, stacvy, stacvz, levels 0 to 3.
    std::array<std::array<std::string, 4>, 3> vettori;
    std::array<bool, 4> cornici{};  // Frame1, Frame2, Frame4, Frame5 shown
};

void scrivi_ve(rt::RecordBuffer& file, const RecordVe& r);
bool leggi_ve(const rt::RecordBuffer& file, RecordVe& r);

}  // namespace calc::stato
