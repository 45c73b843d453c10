// Compares two builds of the equation solvers on the same seeded polynomials
// built from known roots (tests/calc/solvers/polinomi_veri.h), and times the
// degree-16 solver on the polynomials of its benchmark for an instruction
// count (valgrind --tool=callgrind).
//
//   confronto_radici scrivi FILE [CASES]   the rows each solver shows, per case
//   confronto_radici confronta OLD NEW     figures of two such files
//   confronto_radici tempo random|random8|grappoli [RUNS [FIRST]]
//   confronto_radici ciascuno random|random8|grappoli [RUNS [PASSES]]
//                                          CPU time of each polynomial
//   confronto_radici scrivi_chiuse FILE [CASES]
//                                          the closed form's rows on seeded
//                                          coefficients of every size
//   confronto_radici confronta_chiuse OLD NEW
//   confronto_radici tempo_chiuse [CASES [PASSES]]
//                                          how the closed form's time per
//                                          set of those is spread
//
// "scrivi" uses only what every build of the solvers offers, so that the same
// source compiles against an older one: with -DCONFRONTO_SOLO_SCRITTURA,
// the older tree's calc/solvers/{equazioni,polinomio16,insieme_radici}.cpp,
// an include path that finds this tree's tests/ and bench/ before the older
// tree, and this build's q_logica, q_engine and q_runtime libraries.
// valgrind runs extended precision as doubles, so the solver's extended
// paths take other turns under callgrind: time with "tempo" or "ciascuno".
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/polinomi16_casi.h"
#include "calc/solvers/equazioni.h"
#include "calc/solvers/polinomio16.h"
#include "platform/runtime/errors.h"
#include "tests/calc/solvers/polinomi_veri.h"
#ifndef CONFRONTO_SOLO_SCRITTURA
#include "calc/solvers/insieme_radici.h"
#endif

namespace {

using namespace calc::equazioni;
using veri::CL;
using veri::L;
using Cd = std::complex<double>;

// The seeded cases: kind, degree, polynomial; every kind, those over the
// whole range of a double too.
struct Caso {
    int tipo = 0;
    veri::Vero v;
};

std::vector<Caso> casi(int quanti) {
    std::vector<veri::DaRadiciVere> generatori;
    for (int t = 0; t < veri::kTipiAmpi; ++t)
        generatori.emplace_back(20261216u + 7919u * static_cast<unsigned>(t));
    std::vector<Caso> r;
    for (int i = 0; i < quanti; ++i) {
        const int tipo = i % veri::kTipiAmpi, giro = i / veri::kTipiAmpi;
        const int n = tipo == veri::kEstremi ? 2 + giro % 3 : 2 + giro % 15;
        veri::Vero v;
        do {
            v = generatori[static_cast<std::size_t>(tipo)].prossimo(n, tipo);
        } while (!veri::DaRadiciVere::rappresentabile(v));
        r.push_back({tipo, v});
    }
    return r;
}

std::string esadecimale(double x) {
    char b[40];
    std::snprintf(b, sizeof b, "%a", x);
    return b;
}

// One run of the degree-16 solver as rows: "riga:re:im:complessa", then how
// it ended, and the precision level it shows then ("livello:").
std::string corsa16(const std::vector<double>& a, bool passo_a_passo) {
    std::ostringstream s;
    int livello = -1;
    const bool partita = veri::ogni_passo16(
        a, passo_a_passo,
        [&](const Polinomio16::Passo& r) {
            if (r.esito != Polinomio16::Esito::radice && r.esito != Polinomio16::Esito::completo) {
                s << "fine:" << static_cast<int>(r.esito) << ':' << r.numero_errore;
                return;
            }
            s << r.riga << ':' << esadecimale(r.re) << ':' << esadecimale(r.im) << ':'
              << r.complessa << ' ';
            if (r.esito == Polinomio16::Esito::completo) s << "fine:completo";
        },
        &livello);
    s << " livello:" << livello;
    return partita ? s.str() : "nulla";
}

// The error a solution carries with the roots it shows, in a build that has it.
template <class S>
int errore_di(const S& s) {
    if constexpr (requires { s.errore; })
        return s.errore;
    else
        return 0;
}

std::string forma_chiusa(const std::vector<double>& a) {
    const int n = static_cast<int>(a.size()) - 1;
    Coefficienti k{a[0], a[1], n >= 2 ? a[2] : 0, n >= 3 ? a[3] : 0, n >= 4 ? a[4] : 0};
    std::ostringstream s;
    try {
        const Soluzione sol = risolvi(k);
        for (int i = 0; i < 4; ++i) {
            const Radice& r = sol.x[static_cast<std::size_t>(i)];
            if (r.mostrata)
                s << i + 1 << ':' << esadecimale(r.re) << ':' << esadecimale(r.im) << ':'
                  << r.coppia << ' ';
        }
        s << "fine:" << errore_di(sol);
    } catch (const rt::RuntimeError& e) {
        s << "fine:" << e.number();
    }
    return s.str();
}

int scrivi(const char* file, int quanti) {
    std::ofstream f(file);
    const std::vector<Caso> tutti = casi(quanti);
    for (std::size_t i = 0; i < tutti.size(); ++i) {
        const veri::Vero& v = tutti[i].v;
        f << i << " A " << corsa16(v.a, false) << '\n';
        f << i << " P " << corsa16(v.a, true) << '\n';
        if (v.a.size() <= 5) f << i << " F " << forma_chiusa(v.a) << '\n';
    }
    return 0;
}

// `corse` runs over the polynomials from the `primo`-th on (all 64 when
// `corse` is 64 and `primo` 0; one polynomial alone with `corse` 1).
int tempo(const std::string& quali, int corse, int primo) {
    const auto polinomi = quali == "grappoli" ? bench16::a_grappoli(64)
                                              : bench16::polinomi(64, quali == "random8" ? 8 : 16);
    long radici = 0;
    for (int i = 0; i < corse; ++i) {
        veri::ogni_passo16(polinomi[static_cast<std::size_t>(primo + i) % polinomi.size()], false,
                           [&](const Polinomio16::Passo& r) {
                               if (r.esito == Polinomio16::Esito::radice ||
                                   r.esito == Polinomio16::Esito::completo)
                                   radici += r.complessa ? 2 : 1;
                           });
    }
    std::printf("%d runs, %ld roots\n", corse, radici);
    return 0;
}

// The CPU time of one run of each polynomial of a set, in microseconds: the
// least over `giri` passes of `volte` runs each, one line per polynomial.
int tempo_per_polinomio(const std::string& quali, int volte, int giri) {
    const auto polinomi = quali == "grappoli" ? bench16::a_grappoli(64)
                                              : bench16::polinomi(64, quali == "random8" ? 8 : 16);
    std::vector<double> migliore(polinomi.size(), 1e300);
    for (int g = 0; g < giri; ++g)
        for (std::size_t i = 0; i < polinomi.size(); ++i) {
            const std::clock_t inizio = std::clock();
            for (int v = 0; v < volte; ++v)
                veri::ogni_passo16(polinomi[i], false, [](const Polinomio16::Passo&) {});
            const double t = 1e6 * static_cast<double>(std::clock() - inizio) / CLOCKS_PER_SEC / volte;
            migliore[i] = std::min(migliore[i], t);
        }
    for (std::size_t i = 0; i < polinomi.size(); ++i)
        std::printf("%zu %.1f\n", i, migliore[i]);
    return 0;
}

// Seeded coefficients a_0 .. a_n, n from 1 to 4 in turn, chosen as typed
// rather than built from roots, in kinds:
//   wide      each a random sign times 1 to 10 times 10^k, k from -300 to 300
//             (a lower one 0 once in ten);
//   moderate  the same with k from -30 to 30;
//   mixed     each ordinary (k from -5 to 5), tiny (-200 to -40) or huge
//             (60 to 200);
//   sparse    wide, each lower one 0 two times in three;
//   integers  -6 to 6 (multiple roots, roots at 0).
constexpr int kTipiChiusi = 5;

std::vector<std::vector<double>> insiemi_chiusi(int quanti) {
    std::mt19937_64 gen(20261216);
    auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen); };
    auto intero = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(gen); };
    auto valore = [&](int da, int a) {
        const double m = u(1, 10) * std::pow(10.0, intero(da, a));
        return intero(0, 1) ? -m : m;
    };
    std::vector<std::vector<double>> r;
    for (int i = 0; i < quanti; ++i) {
        const int tipo = i % kTipiChiusi, n = 1 + (i / kTipiChiusi) % 4;
        std::vector<double> a(static_cast<std::size_t>(n) + 1);
        for (int k = 0; k <= n; ++k) {
            double& c = a[static_cast<std::size_t>(k)];
            const bool ultimo = k == n;
            if (tipo == 0) c = !ultimo && intero(0, 9) == 0 ? 0 : valore(-300, 300);
            if (tipo == 1) c = !ultimo && intero(0, 9) == 0 ? 0 : valore(-30, 30);
            if (tipo == 2) {
                const int quale = intero(0, 2);
                c = quale == 0 ? valore(-5, 5) : quale == 1 ? valore(-200, -40) : valore(60, 200);
            }
            if (tipo == 3) c = !ultimo && intero(0, 2) != 0 ? 0 : valore(-300, 300);
            if (tipo == 4) c = intero(-6, 6);
        }
        if (a.back() == 0) a.back() = 1;
        r.push_back(a);
    }
    return r;
}

int scrivi_chiuse(const char* file, int quanti) {
    std::ofstream f(file);
    const auto tutti = insiemi_chiusi(quanti);
    for (std::size_t i = 0; i < tutti.size(); ++i)
        f << i << " F " << forma_chiusa(tutti[i]) << '\n';
    return 0;
}

// The CPU time of each set, the least over `giri` passes, spread.
int tempo_chiuse(int quanti, int giri) {
    const auto tutti = insiemi_chiusi(quanti);
    std::vector<double> migliore(tutti.size(), 1e300);
    for (int g = 0; g < giri; ++g)
        for (std::size_t i = 0; i < tutti.size(); ++i) {
            const std::clock_t inizio = std::clock();
            (void)forma_chiusa(tutti[i]);
            const double t = 1e3 * static_cast<double>(std::clock() - inizio) / CLOCKS_PER_SEC;
            migliore[i] = std::min(migliore[i], t);
        }
    std::vector<double> t = migliore;
    std::sort(t.begin(), t.end());
    auto quantile = [&](double q) {
        return t[static_cast<std::size_t>(q * static_cast<double>(t.size() - 1))];
    };
    auto oltre = [&](double ms) {
        return std::count_if(t.begin(), t.end(), [ms](double x) { return x > ms; });
    };
    std::printf("%zu sets, ms per set: median %.4f  90%% %.4f  99%% %.4f  99.9%% %.4f  max %.4f\n",
                t.size(), quantile(0.5), quantile(0.9), quantile(0.99), quantile(0.999), t.back());
    std::printf("over 1 ms %ld, over 10 ms %ld, over 100 ms %ld\n", static_cast<long>(oltre(1)),
                static_cast<long>(oltre(10)), static_cast<long>(oltre(100)));
    const auto peggiore = std::max_element(migliore.begin(), migliore.end()) - migliore.begin();
    std::printf("slowest:");
    for (double c : tutti[static_cast<std::size_t>(peggiore)])
        std::printf(" %.6g", c);
    std::printf("\n");
    return 0;
}

#ifndef CONFRONTO_SOLO_SCRITTURA

// A file of "scrivi" as case -> mode -> line.
using Righe = std::map<int, std::map<char, std::string>>;

Righe leggi(const char* file) {
    Righe r;
    std::ifstream f(file);
    std::string linea;
    while (std::getline(f, linea)) {
        std::istringstream s(linea);
        int i;
        char modo;
        s >> i >> modo;
        std::string resto;
        std::getline(s, resto);
        r[i][modo] = resto;
    }
    return r;
}

struct Lettura {
    std::vector<Cd> radici;
    bool completa = false;
    bool overflow = false;  // ended in an overflow after the roots shown
    std::string fine;
    int livello = -1;
    std::string righe;  // the line without the level
};

Lettura interpreta(const std::string& riga, char modo) {
    Lettura l;
    std::istringstream s(riga);
    std::string pezzo;
    while (s >> pezzo) {
        if (pezzo.rfind("livello:", 0) == 0) {
            l.livello = std::atoi(pezzo.c_str() + 8);
            continue;
        }
        l.righe += pezzo + ' ';
        if (pezzo.rfind("fine:", 0) == 0) {
            l.fine = pezzo.substr(5);
            l.completa = modo == 'F' ? l.fine == "0" : l.fine == "completo";
            l.overflow = modo == 'F' ? l.fine == "6" : l.fine == "4:6";
            continue;
        }
        std::istringstream p(pezzo);
        std::string riga_, re, im, coppia;
        std::getline(p, riga_, ':');
        std::getline(p, re, ':');
        std::getline(p, im, ':');
        std::getline(p, coppia, ':');
        const double x = std::strtod(re.c_str(), nullptr), y = std::strtod(im.c_str(), nullptr);
        const bool c = coppia == "1";
        if (modo == 'F') {
            l.radici.emplace_back(x, c ? y : 0);
        } else {
            l.radici.emplace_back(x, y);
            if (c) l.radici.emplace_back(x, -y);
        }
    }
    return l;
}

struct Conti {
    // `rifiuti`: over the whole range, any end but the right one (all roots,
    // or an overflow where a root is beyond the largest double).
    int casi = 0, oltre = 0, realta = 0, rifiuti = 0, fuori = 0, overflow_a_torto = 0;
};

int confronta(const char* vecchio, const char* nuovo) {
    const Righe prima = leggi(vecchio), dopo = leggi(nuovo);
    const std::vector<Caso> tutti = casi(static_cast<int>(dopo.size()));
    // [version][solver: 0 at once, 1 step by step, 2 closed form][kind]
    Conti conti[2][3][veri::kTipiAmpi]{};
    int modi_diversi[2] = {0, 0}, cambiate[2] = {0, 0}, passano_entrambe[2] = {0, 0};
    // [version][kind]: runs whose step-by-step mode shows another level.
    int livelli_diversi[2][veri::kTipiAmpi]{}, livelli_alzati[2][veri::kTipiAmpi]{};
    int solo_righe[2] = {0, 0}, lontane[2] = {0, 0};
    for (std::size_t i = 0; i < tutti.size(); ++i) {
        const veri::Vero& v = tutti[i].v;
        const int t = tutti[i].tipo;
        const Righe* versioni[2] = {&prima, &dopo};
        std::string mostrate[2][3];
        bool passa[2][3] = {};
        const bool ampio = t >= veri::kTipi;
        for (int ver = 0; ver < 2; ++ver) {
            auto caso = versioni[ver]->find(static_cast<int>(i));
            if (caso == versioni[ver]->end()) continue;
            const char modi[] = {'A', 'P', 'F'};
            int livelli[2] = {-1, -1};
            for (int m = 0; m < 3; ++m) {
                auto riga = caso->second.find(modi[m]);
                if (riga == caso->second.end()) continue;
                const Lettura l = interpreta(riga->second, modi[m]);
                mostrate[ver][m] = l.righe;
                if (m < 2) livelli[m] = l.livello;
                Conti& c = conti[ver][m][t];
                ++c.casi;
                if (ampio) {
                    const bool oltre = veri::con_radice_oltre(v);
                    const veri::Giudizio g = veri::giudica(v, l.radici);
                    c.oltre += g.oltre;
                    c.realta += g.realta;
                    c.rifiuti += !(oltre ? l.overflow : l.completa);
                    c.overflow_a_torto += l.overflow && !oltre;
                    continue;
                }
                if (!l.completa) {
                    ++c.rifiuti;
                    continue;
                }
                const veri::Giudizio g = veri::giudica(v, l.radici);
                c.oltre += g.oltre;
                c.realta += g.realta;
                passa[ver][m] = regge_come_insieme(v.a, l.radici);
                c.fuori += !passa[ver][m];
            }
            if (!mostrate[ver][0].empty() && mostrate[ver][0] != mostrate[ver][1]) ++modi_diversi[ver];
            livelli_diversi[ver][t] += livelli[0] != livelli[1];
            livelli_alzati[ver][t] += livelli[0] > 0;
        }
        for (int m : {0, 2})
            if (passa[0][m] && passa[1][m]) {
                ++passano_entrambe[m / 2];
                if (mostrate[0][m] == mostrate[1][m]) continue;
                ++cambiate[m / 2];
                const char modo = m == 0 ? 'A' : 'F';
                std::vector<Cd> x = interpreta(mostrate[0][m], modo).radici;
                std::vector<Cd> y = interpreta(mostrate[1][m], modo).radici;
                // The same values in other rows, or values a few units apart.
                auto ordina = [](std::vector<Cd>& v) {
                    std::sort(v.begin(), v.end(), [](Cd p, Cd q) {
                        return p.real() != q.real() ? p.real() < q.real() : p.imag() < q.imag();
                    });
                };
                ordina(x);
                ordina(y);
                double ulp = 0;
                for (std::size_t k = 0; k < x.size() && k < y.size(); ++k)
                    for (auto [p, q] : {std::pair{x[k].real(), y[k].real()},
                                        std::pair{x[k].imag(), y[k].imag()}})
                        if (p != q)
                            ulp = std::max(ulp, std::fabs(p - q) /
                                                    std::max(std::fabs(std::nextafter(p, 0) - p),
                                                             std::fabs(std::nextafter(q, 0) - q)));
                if (x.size() != y.size() || ulp > 4)
                    ++lontane[m / 2];
                else if (ulp == 0)
                    ++solo_righe[m / 2];
            }
    }
    const char* solutori[] = {"degree-16 at once", "degree-16 step by step", "closed form"};
    for (int m = 0; m < 3; ++m) {
        std::printf("%s\n", solutori[m]);
        for (int t = 0; t < veri::kTipiAmpi; ++t) {
            const Conti& a = conti[0][m][t];
            const Conti& b = conti[1][m][t];
            if (a.casi + b.casi == 0) continue;
            if (t >= veri::kTipi) {
                std::printf(
                    "  %-16s %5d sets  losing a root a double holds %4d -> %4d  realness "
                    "%3d -> %3d  overflow where none is beyond %3d -> %3d  wrong ends "
                    "%3d -> %3d\n",
                    veri::nome_tipo(t), b.casi, a.oltre, b.oltre, a.realta, b.realta,
                    a.overflow_a_torto, b.overflow_a_torto, a.rifiuti, b.rifiuti);
                continue;
            }
            std::printf(
                "  %-16s %5d sets  beyond 10x %4d -> %4d  realness %3d -> %3d  refused %3d -> %3d"
                "  failing the check %4d -> %4d\n",
                veri::nome_tipo(t), b.casi, a.oltre, b.oltre, a.realta, b.realta, a.rifiuti,
                b.rifiuti, a.fuori, b.fuori);
        }
    }
    std::printf("degree-16 runs whose modes show other rows: %d -> %d\n", modi_diversi[0],
                modi_diversi[1]);
    for (int t = 0; t < veri::kTipiAmpi; ++t)
        std::printf(
            "  %-16s level shown at once above 0: %4d -> %4d; step by step shows "
            "another: %4d -> %4d\n",
            veri::nome_tipo(t), livelli_alzati[0][t], livelli_alzati[1][t], livelli_diversi[0][t],
            livelli_diversi[1][t]);
    std::printf("sets passing the check in both versions that now differ: at once %d of %d, "
                "closed form %d of %d\n",
                cambiate[0], passano_entrambe[0], cambiate[1], passano_entrambe[1]);
    std::printf("  of those, in other rows only: at once %d, closed form %d; more than 4 units "
                "apart: at once %d, closed form %d\n",
                solo_righe[0], solo_righe[1], lontane[0], lontane[1]);
    return 0;
}


// The worst backward error of a root, |P(x)| / sum |a_k| |x|^k in extended
// precision.
L errore_all_indietro(const std::vector<double>& a, const std::vector<Cd>& x) {
    L peggiore = 0;
    for (Cd z : x) {
        const CL w(z.real(), z.imag());
        CL p = 0;
        L s = 0;
        for (std::size_t k = a.size(); k-- > 0;) {
            p = p * w + L(a[k]);
            s = s * std::abs(w) + std::fabs(L(a[k]));
        }
        peggiore = std::max(peggiore, s > 0 ? std::abs(p) / s : L(0));
    }
    return peggiore;
}

// The worst distance of a shown root from its true one, in units of the
// true root's last place.
L unita_dalle_vere(const veri::Vero& v, const std::vector<Cd>& x) {
    const std::vector<std::size_t> abbinate = verifica::abbina(v.radici, x);
    L peggiore = 0;
    for (std::size_t i = 0; i < v.radici.size(); ++i) {
        if (abbinate[i] >= x.size()) return std::numeric_limits<L>::infinity();
        const Cd vera(static_cast<double>(v.radici[i].real()), static_cast<double>(v.radici[i].imag()));
        const double m = std::abs(vera);
        const double ulp = std::nextafter(m, 2 * m + 1) - m;
        peggiore = std::max(peggiore, std::abs(CL(x[abbinate[i]].real(), x[abbinate[i]].imag()) - v.radici[i]) / ulp);
    }
    return peggiore;
}

// The closed-form sets that pass the check in both files and differ, each
// judged by its true roots and its roots' backward errors.
int giudica_cambiate(const char* vecchio, const char* nuovo) {
    const Righe prima = leggi(vecchio), dopo = leggi(nuovo);
    const std::vector<Caso> tutti = casi(static_cast<int>(dopo.size()));
    int vicina[3] = {0, 0, 0}, indietro[3] = {0, 0, 0};
    for (std::size_t i = 0; i < tutti.size(); ++i) {
        const veri::Vero& v = tutti[i].v;
        auto p = prima.find(static_cast<int>(i)), d = dopo.find(static_cast<int>(i));
        if (p == prima.end() || d == dopo.end() || !p->second.count('F')) continue;
        const std::string& so = p->second.at('F');
        const std::string& sn = d->second.at('F');
        if (so == sn) continue;
        const Lettura o = interpreta(so, 'F'), n = interpreta(sn, 'F');
        if (!o.completa || !n.completa || !regge_come_insieme(v.a, o.radici) ||
            !regge_come_insieme(v.a, n.radici))
            continue;
        const L uo = unita_dalle_vere(v, o.radici), un = unita_dalle_vere(v, n.radici);
        const L bo = errore_all_indietro(v.a, o.radici), bn = errore_all_indietro(v.a, n.radici);
        const veri::Giudizio go = veri::giudica(v, o.radici), gn = veri::giudica(v, n.radici);
        ++vicina[uo < un ? 0 : uo > un ? 2 : 1];
        ++indietro[bo < bn ? 0 : bo > bn ? 2 : 1];
        std::printf("%zu %s n=%zu units %.3Lg -> %.3Lg  bound %.3Lg -> %.3Lg  backward %.3Lg -> %.3Lg  set %.3Lg -> %.3Lg\n",
                    i, veri::nome_tipo(tutti[i].tipo), v.a.size() - 1, uo, un, go.peggiore,
                    gn.peggiore, bo, bn, scarto_insieme(v.a, o.radici), scarto_insieme(v.a, n.radici));
    }
    std::printf("nearer the true roots: old %d, equal %d, new %d\n", vicina[0], vicina[1], vicina[2]);
    std::printf("smaller backward error: old %d, equal %d, new %d\n", indietro[0], indietro[1], indietro[2]);
    return 0;
}

// Two files of "scrivi_chiuse": per kind, the sets each shows with all
// their roots that fail the set check, and the sets passing it in both that
// now differ (in other rows only, within 4 units of their last place, or
// farther); the ends (errors) that differ.
const char* nome_chiuso(int t) {
    static const char* nomi[] = {"wide", "moderate", "mixed", "sparse", "integers"};
    return nomi[t];
}

int confronta_chiuse(const char* vecchio, const char* nuovo) {
    const Righe prima = leggi(vecchio), dopo = leggi(nuovo);
    const auto tutti = insiemi_chiusi(static_cast<int>(dopo.size()));
    struct Per {
        int casi = 0, uguali = 0, fuori[2] = {0, 0}, passano = 0, cambiate = 0, righe = 0,
            vicine = 0, lontane = 0, fine = 0;
    } per[kTipiChiusi];
    for (std::size_t i = 0; i < tutti.size(); ++i) {
        const auto p = prima.find(static_cast<int>(i)), d = dopo.find(static_cast<int>(i));
        if (p == prima.end() || d == dopo.end()) continue;
        Per& c = per[i % kTipiChiusi];
        ++c.casi;
        const std::vector<double>& a = tutti[i];
        const Lettura l[2] = {interpreta(p->second.at('F'), 'F'),
                              interpreta(d->second.at('F'), 'F')};
        bool passa[2] = {};
        for (int v = 0; v < 2; ++v) {
            const bool tutte = l[v].completa && l[v].radici.size() + 1 == a.size();
            passa[v] = tutte && regge_come_insieme(a, l[v].radici);
            c.fuori[v] += tutte && !passa[v];
        }
        if (l[0].righe == l[1].righe) {
            ++c.uguali;
            continue;
        }
        c.fine += l[0].fine != l[1].fine;
        if (!passa[0] || !passa[1]) continue;
        ++c.cambiate;
        double ulp = 0;
        std::vector<Cd> x = l[0].radici, y = l[1].radici;
        auto ordina = [](std::vector<Cd>& v) {
            std::sort(v.begin(), v.end(), [](Cd p, Cd q) {
                return p.real() != q.real() ? p.real() < q.real() : p.imag() < q.imag();
            });
        };
        ordina(x);
        ordina(y);
        for (std::size_t k = 0; k < x.size(); ++k)
            for (auto [u, w] :
                 {std::pair{x[k].real(), y[k].real()}, std::pair{x[k].imag(), y[k].imag()}})
                if (u != w)
                    ulp = std::max(
                        ulp, std::fabs(u - w) / std::max(std::fabs(std::nextafter(u, 0) - u),
                                                         std::fabs(std::nextafter(w, 0) - w)));
        c.righe += ulp == 0;
        c.vicine += ulp > 0 && ulp <= 4;
        c.lontane += ulp > 4;
    }
    for (int t = 0; t < kTipiChiusi; ++t) {
        const Per& c = per[t];
        std::printf(
            "  %-9s %5d sets, %5d the same; failing the check %3d -> %3d; ends that differ %3d; "
            "passing in both and differing %3d (other rows only %d, within 4 units %d, "
            "farther %d)\n",
            nome_chiuso(t), c.casi, c.uguali, c.fuori[0], c.fuori[1], c.fine, c.cambiate, c.righe,
            c.vicine, c.lontane);
    }
    return 0;
}

#endif

}  // namespace

int main(int argc, char** argv) {
    const std::string modo = argc > 1 ? argv[1] : "";
    if (modo == "scrivi" && argc > 2) return scrivi(argv[2], argc > 3 ? std::atoi(argv[3]) : 3000);
    if (modo == "ciascuno" && argc > 2)
        return tempo_per_polinomio(argv[2], argc > 3 ? std::atoi(argv[3]) : 20,
                                   argc > 4 ? std::atoi(argv[4]) : 3);
    if (modo == "scrivi_chiuse" && argc > 2)
        return scrivi_chiuse(argv[2], argc > 3 ? std::atoi(argv[3]) : 20000);
    if (modo == "tempo_chiuse")
        return tempo_chiuse(argc > 2 ? std::atoi(argv[2]) : 20000,
                            argc > 3 ? std::atoi(argv[3]) : 3);
    if (modo == "tempo" && argc > 2) return tempo(argv[2], argc > 3 ? std::atoi(argv[3]) : 64, argc > 4 ? std::atoi(argv[4]) : 0);
#ifndef CONFRONTO_SOLO_SCRITTURA
    if (modo == "confronta" && argc > 3) return confronta(argv[2], argv[3]);
    if (modo == "cambiate" && argc > 3) return giudica_cambiate(argv[2], argv[3]);
    if (modo == "confronta_chiuse" && argc > 3) return confronta_chiuse(argv[2], argv[3]);
#endif
    std::cerr << "confronto_radici scrivi FILE [CASES] | confronta OLD NEW | "
                 "tempo random|random8|grappoli [RUNS] | scrivi_chiuse FILE [CASES] | "
                 "confronta_chiuse OLD NEW | tempo_chiuse [CASES [PASSES]]\n";
    return 2;
}
