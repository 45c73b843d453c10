#include "alarms/model/ricorrenza.h"

#include <algorithm>

#include "alarms/model/date_ole.h"

namespace alarms {

double kesimo_giorno_settimana(int anno, int mese, int w, int k) {
    double primo = ole_da_data(anno, mese, 1);
    int scarto = (w - giorno_settimana_lun(primo) + 7) % 7;
    return primo + scarto + 7.0 * (k - 1);
}

namespace {

int mese_di(double d) {
    return parti_ole(d).mese;
}

int anno_di(double d) {
    return parti_ole(d).anno;
}

// Kind 1, any month: the next day with weekday g after today (never today).
double calc_data_giorno(int g, double oggi) {
    int i = 1;
    for (; i <= 8; ++i)
        if (giorno_settimana_lun(oggi + i) == g) break;
    return oggi + i;
}

// Kind 1 with month m: the first weekday g of month m from today on.
double calc_data(int g, int m, double oggi) {
    double d = oggi;
    for (int i = 0; i <= 366; ++i) {
        if (mese_di(oggi + i) == m) {
            d = oggi + i;
            break;
        }
    }
    double e = d;
    for (int i = 0; i <= 6; ++i) {
        if (giorno_settimana_lun(d + i) == g) {
            e = d + i;
            break;
        }
    }
    if (mese_di(e) == m) return e;
    return kesimo_giorno_settimana(anno_di(oggi) + 1, m, g, 1);
}

// Day g of month m in a year; a day the month never has is its last day,
// except 29 February, which is looked for in the leap years.
double giorno_del_mese(int anno, int m, int g) {
    return ole_da_data(anno, m, std::min(g, giorni_nel_mese(anno, m)));
}

// Kind 2: the first day g after today, of month m or of any month.
double calc_data_giorno1(int g, int m, double oggi) {
    if (m < 1) {
        for (int i = 1; i <= 366; ++i) {
            DataOra p = parti_ole(oggi + i);
            if (p.giorno == g) return oggi + i;
        }
        // A day no month has (above 31): the last day of the month after.
        DataOra p = parti_ole(oggi);
        return ole_da_data(p.anno, p.mese + 2, 0);
    }
    int anno = anno_di(oggi);
    if (m == 2 && g == 29) {
        for (int y = anno;; ++y) {
            if (!anno_bisestile(y)) continue;
            double d = ole_da_data(y, 2, 29);
            if (d > oggi) return d;
        }
    }
    double d = giorno_del_mese(anno, m, g);
    if (d > oggi) return d;
    return giorno_del_mese(anno + 1, m, g);
}

// Kind 3 with month m: the k-th weekday w of month m, this year or next.
double calc_data_giorno2(int w, int k, int m, double oggi) {
    int anno = anno_di(oggi);
    double d = kesimo_giorno_settimana(anno, m, w, k);
    if (d > oggi) return d;
    return kesimo_giorno_settimana(anno + 1, m, w, k);
}

// Kind 3, any month: the k-th weekday w of this month, else of the next.
double calc_data_giorno3(int w, int k, double oggi) {
    DataOra p = parti_ole(oggi);
    double c = kesimo_giorno_settimana(p.anno, p.mese, w, k);
    if (c > oggi) return c;
    DataOra q = parti_ole(ole_da_data(p.anno, p.mese + 1, 1));
    return kesimo_giorno_settimana(q.anno, q.mese, w, k);
}

// Kinds 1 to 3 with month m alone: the first day after today in month m.
double calc_data_mese(int m, double oggi) {
    int i = 1;
    for (; i <= 366; ++i)
        if (mese_di(oggi + i) == m) break;
    return oggi + i;
}

}  // namespace

double prossima_data(const Ricorrenza& r, double oggi, double mostrata) {
    const int t = r.tipo;
    int g = r.giorno;
    int m = r.mese >= 1 && r.mese <= 12 ? r.mese : 0;
    if (t == 0) return mostrata + 1;
    if (t < 1 || t > 3) return mostrata;
    // Day indexes no list offers count as no day.
    if ((t == 1 && g > 7) || (t == 2 && g > 31) || (t == 3 && g > 28)) g = 0;
    if (g > 0) {
        switch (t) {
            case 1:
                return m > 0 ? calc_data(g, m, oggi) : calc_data_giorno(g, oggi);
            case 2:
                return calc_data_giorno1(g, m, oggi);
            default: {
                int w = (g - 1) / 4 + 1;
                int k = (g - 1) % 4 + 1;
                return m > 0 ? calc_data_giorno2(w, k, m, oggi) : calc_data_giorno3(w, k, oggi);
            }
        }
    }
    if (m > 0) return calc_data_mese(m, oggi);
    return mostrata + 1;
}

}  // namespace alarms
