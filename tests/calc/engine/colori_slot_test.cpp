// The colours window's slots: which variable each option of each target
// reaches, ANNULLA, ANNULLA TUTTO, OK, "Tutti grigi", the stored system grey
// and the records written on closing.
#include "calc/engine/logica/colori_slot.h"

#include <gtest/gtest.h>

#include <vector>

#include "calc/engine/shared.h"

namespace calc {
namespace colori {
namespace {

using V = float Shared::*;

// Every colour variable the window reaches, each given its own value.
const std::vector<V>& tutte() {
    // The order is the one the closing test relies on: from colore_cv_sfondo, the eleventh entry,
    // to the end come the 24 variables that records 2537 to 2560 hold in turn.
    static const std::vector<V> v = {
        &Shared::colore_display,      &Shared::colore_testo_display,
        &Shared::colore_calcolatrice, &Shared::colore_testo_calcolatrice,
        &Shared::colore_tasti1,       &Shared::colore_tasti2,
        &Shared::colore_tasti3,       &Shared::colore_tasti4,
        &Shared::colore_tasti5,       &Shared::colore_tasti6,
        &Shared::colore_cv_sfondo,    &Shared::colore_cv_testo,
        &Shared::colore_cv_off,       &Shared::colore_cv_canc,
        &Shared::colore_eq_sfondo,    &Shared::colore_eq_testo,
        &Shared::colore_eq_off,       &Shared::colore_eq_canc,
        &Shared::colore_sis_sfondo,   &Shared::colore_sis_testo,
        &Shared::colore_sis_off,      &Shared::colore_sis_canc,
        &Shared::colore_tri_sfondo,   &Shared::colore_tri_testo,
        &Shared::colore_tri_off,      &Shared::colore_mis_sfondo,
        &Shared::colore_mis_testo,    &Shared::colore_mis_off,
        &Shared::colore_carta_tape,   &Shared::colore_testo_tape,
        &Shared::colore_carta_prog,   &Shared::colore_testo_prog,
        &Shared::colore_sfondo_tape,  &Shared::colore_sfondo_prog,
    };
    return v;
}

// Each variable gets its own value, 1000 for colore_display up to 1033 for colore_sfondo_prog. A
// write that reaches the wrong variable, or a slot loaded from the wrong one, therefore shows as a
// mismatch, and every value stays an exact float.
Shared numerate() {
    Shared s;
    float n = 1000;
    for (V v : tutte())
        s.*v = n++;
    return s;
}

// Option 1 to 11 of each target: the variable it sets, nullptr when hidden
// or when it greys several slots.
struct Riga {
    int bersaglio;
    // Indexed by option minus one, so opzioni[0] is option 1.
    V opzioni[kOpzioni];
};
// Option 11 is nullptr for every target but the tape. There it is the program background, while on
// the other targets "Tutti grigi" is checked apart, through kTuttiGrigi.
const Riga kTabella[] = {
    {kPrincipale,
     {&Shared::colore_display, &Shared::colore_testo_display, &Shared::colore_calcolatrice,
      &Shared::colore_testo_calcolatrice, &Shared::colore_tasti1, &Shared::colore_tasti2,
      &Shared::colore_tasti3, &Shared::colore_tasti4, &Shared::colore_tasti5,
      &Shared::colore_tasti6, nullptr}},
    {kCv,
     {nullptr, nullptr, &Shared::colore_cv_sfondo, &Shared::colore_cv_testo, nullptr, nullptr,
      &Shared::colore_cv_off, &Shared::colore_cv_canc, nullptr, nullptr, nullptr}},
    {kEq,
     {nullptr, nullptr, &Shared::colore_eq_sfondo, &Shared::colore_eq_testo, nullptr, nullptr,
      &Shared::colore_eq_off, &Shared::colore_eq_canc, nullptr, nullptr, nullptr}},
    {kSis,
     {nullptr, nullptr, &Shared::colore_sis_sfondo, &Shared::colore_sis_testo, nullptr, nullptr,
      &Shared::colore_sis_off, &Shared::colore_sis_canc, nullptr, nullptr, nullptr}},
    {kTri,
     {nullptr, nullptr, &Shared::colore_tri_sfondo, &Shared::colore_tri_testo, nullptr, nullptr,
      &Shared::colore_tri_off, nullptr, nullptr, nullptr, nullptr}},
    {kMis,
     {nullptr, nullptr, &Shared::colore_mis_sfondo, &Shared::colore_mis_testo, nullptr, nullptr,
      &Shared::colore_mis_off, nullptr, nullptr, nullptr, nullptr}},
    {kTape,
     {nullptr, nullptr, &Shared::colore_carta_tape, &Shared::colore_testo_tape, nullptr, nullptr,
      &Shared::colore_carta_prog, &Shared::colore_testo_prog, nullptr, &Shared::colore_sfondo_tape,
      &Shared::colore_sfondo_prog}},
};

TEST(ColoriSlot, EachOptionOfEachTargetReachesItsVariable) {
    for (const Riga& r : kTabella) {
        for (int o = 1; o <= kOpzioni; ++o) {
            SCOPED_TRACE(testing::Message() << "target " << r.bersaglio << " option " << o);
            V atteso = r.opzioni[o - 1];
            // "Tutti grigi" sets no single variable but is still shown on each target except the
            // tape, so an option is visible when it has a variable or is that one.
            const bool grigi = o == kTuttiGrigi && r.bersaglio != kTape;
            EXPECT_EQ(opzione_visibile(r.bersaglio, o), atteso != nullptr || grigi);
            // A fresh copy for each option, so a colour applied and accepted for the option before
            // it cannot leak into this check.
            const Shared prima = numerate();
            Shared s = prima;
            Modello m;
            scegli_bersaglio(m, s, r.bersaglio);
            m.opzione = o;
            if (atteso) {
                // The slot shows the variable's colour; a new colour reaches
                // only that variable on OK.
                ASSERT_TRUE(slot_di(r.bersaglio, o));
                // scegli_bersaglio loads the slots from the variables: for kPrincipale, option 1,
                // the slot holds 1000.
                EXPECT_EQ(m.slot[*slot_di(r.bersaglio, o)], prima.*atteso);
                // applica changes only the model; the new colour reaches s through ok, and all 34
                // variables are compared so that a write to any other one fails.
                applica(m, 0x123456);
                ok(m, s);
                for (V v : tutte())
                    EXPECT_EQ(s.*v, v == atteso ? 0x123456 : prima.*v);
            } else {
                EXPECT_FALSE(slot_di(r.bersaglio, o));
            }
        }
    }
}

TEST(ColoriSlot, AnnullaAndAnnullaTuttoReload) {
    struct Caso {
        int bersaglio, opzione;
        V variabile;
    };
    // ANNULLA reloads the chosen slot only.
    const Caso casi[] = {
        {kCv, 8, &Shared::colore_cv_canc},      {kEq, 8, &Shared::colore_eq_canc},
        {kSis, 8, &Shared::colore_sis_canc},    {kPrincipale, 10, &Shared::colore_tasti6},
        {kTape, 8, &Shared::colore_testo_prog}, {kMis, 3, &Shared::colore_mis_sfondo},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message() << "target " << c.bersaglio << " option " << c.opzione);
        Shared s = numerate();
        Modello m;
        scegli_bersaglio(m, s, c.bersaglio);
        m.opzione = c.opzione;
        // The slots as loaded are kept before 7, a value none of the numbered variables has, marks
        // every slot.
        const auto altro = m.slot;
        for (float& f : m.slot)
            f = 7;
        annulla(m, s);
        // Only slot k comes back from s; every other slot keeps the 7.
        const int k = *slot_di(c.bersaglio, c.opzione);
        for (int i = 0; i < kSlot; ++i)
            EXPECT_EQ(m.slot[i], i == k ? s.*c.variabile : 7) << i;
        // ANNULLA TUTTO reloads every slot the target uses.
        annulla_tutto(m, s);
        // variabile returns nullptr for slots the target does not use, and those keep the 7. Each
        // used slot gets back the value it was loaded with.
        for (int i = 0; i < kSlot; ++i)
            EXPECT_EQ(m.slot[i], variabile(s, c.bersaglio, i) ? altro[i] : 7) << i;
    }
    // ANNULLA leaves "Tutti grigi" and the tape's background slots alone.
    for (auto [b, o] : {std::pair{kPrincipale, 11}, {kCv, 11}, {kTape, 10}, {kTape, 11}}) {
        Shared s = numerate();
        Modello m;
        scegli_bersaglio(m, s, b);
        m.opzione = o;
        for (float& f : m.slot)
            f = 7;
        annulla(m, s);
        for (float f : m.slot)
            EXPECT_EQ(f, 7);
    }
}

TEST(ColoriSlot, TuttiGrigiStoresThePlainGrey) {
    struct Caso {
        int bersaglio;
        std::vector<V> grigi;
    };
    const Caso casi[] = {
        {kPrincipale,
         {&Shared::colore_tasti1, &Shared::colore_tasti2, &Shared::colore_tasti3,
          &Shared::colore_tasti4, &Shared::colore_tasti5, &Shared::colore_tasti6}},
        {kCv, {&Shared::colore_cv_off, &Shared::colore_cv_canc}},
        {kEq, {&Shared::colore_eq_off, &Shared::colore_eq_canc}},
        {kSis, {&Shared::colore_sis_off, &Shared::colore_sis_canc}},
        {kTri, {&Shared::colore_tri_off}},
        {kMis, {&Shared::colore_mis_off}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.bersaglio);
        // Run once without and once with a colour applied after choosing "Tutti grigi", to show
        // the typed colour does not replace the grey.
        for (bool applicato : {false, true}) {
            const Shared prima = numerate();
            Shared s = prima;
            Modello m;
            scegli_bersaglio(m, s, c.bersaglio);
            m.opzione = kTuttiGrigi;
            tutti_grigi(m);
            // A colour typed while "Tutti grigi" is chosen keeps the grey.
            if (applicato) applica(m, 0x0000FF);
            ok(m, s);
            for (V v : tutte()) {
                bool grigio = std::find(c.grigi.begin(), c.grigi.end(), v) != c.grigi.end();
                // Only the target's key or OFF/CANC variables take the grey; the other variables
                // keep their numbered values. 12632256 is the value that the next test shows as
                // Rgb{192,192,192}.
                EXPECT_EQ(s.*v, grigio ? 12632256.0f : prima.*v);
            }
        }
    }
}

TEST(ColoriSlot, StoredSystemGreyShowsAndKeepsGrey) {
    Shared s = numerate();
    // A stored value of -2147483648 on key 6 must show as the plain grey and be replaced by
    // 12632256 once OK is pressed.
    s.colore_tasti6 = -2147483648.0f;
    s.colore_display = 255;  // pure red: fewer than six hexadecimal digits
    Modello m;
    scegli_bersaglio(m, s, kPrincipale);
    // A value of 255 shows as red, so the lowest byte is taken as red. The number has fewer than
    // six hexadecimal digits and must still read as a colour.
    EXPECT_EQ(mostra(m), (Rgb{255, 0, 0}));
    EXPECT_EQ(m.slot[kDisplay], 255);
    m.opzione = 10;
    EXPECT_EQ(mostra(m), (Rgb{192, 192, 192}));
    EXPECT_EQ(m.slot[kTasto6], 12632256.0f);
    ok(m, s);
    EXPECT_EQ(s.colore_tasti6, 12632256.0f);
}

// One Modello is reused over every target and option with a colour applied each time; without ok,
// s must keep all 34 numbered values.
TEST(ColoriSlot, NothingChangesWithoutOk) {
    const Shared prima = numerate();
    Shared s = prima;
    Modello m;
    for (int b = 0; b < kBersagli; ++b) {
        scegli_bersaglio(m, s, b);
        for (int o = 1; o <= kOpzioni; ++o) {
            m.opzione = o;
            applica(m, 0x00FF00);
        }
    }
    for (V v : tutte())
        EXPECT_EQ(s.*v, prima.*v);
}

// The file starts with 2536 records of 34 bytes, each byte 0x5A. Writing grows it to exactly 2560
// records and leaves the first 2536 byte for byte.
TEST(ColoriSlot, ClosingWritesRecords2537To2560ExactToTheByte) {
    Shared s = numerate();
    s.colore_cv_sfondo = 12632256;    // C0 C0 40 4B
    s.colore_sfondo_prog = 16777215;  // FF FF 7F 4B
    s.colore_mis_off = 0;
    s.colore_eq_canc = 65535;  // 00 FF 7F 47
    // A file holding other records: they stay as they are.
    rt::Bytes bytes(2536 * 34, 0x5A);
    rt::RecordBuffer file(34, bytes);
    scrivi_colori_finestre(file, s);
    const rt::Bytes& out = file.bytes();
    ASSERT_EQ(out.size(), 2560u * 34);
    for (std::size_t i = 0; i < 2536 * 34; ++i)
        ASSERT_EQ(out[i], 0x5A) << i;
    auto record = [&](int r) {
        // Record r starts at (r - 1) * 34, so record 2537 starts at byte 86224. Its first 4 bytes
        // are the float, lowest byte first, as 12632256 giving C0 C0 40 4B shows.
        const std::size_t o = static_cast<std::size_t>(r - 1) * 34;
        return rt::Bytes(out.begin() + o, out.begin() + o + 4);
    };
    EXPECT_EQ(record(2537), (rt::Bytes{0xC0, 0xC0, 0x40, 0x4B}));
    EXPECT_EQ(record(2544), (rt::Bytes{0x00, 0xFF, 0x7F, 0x47}));
    EXPECT_EQ(record(2554), (rt::Bytes{0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(record(2560), (rt::Bytes{0xFF, 0xFF, 0x7F, 0x4B}));
    // Every record in its place, and it reads back as the variable.
    const std::vector<V> ordine(tutte().begin() + 10, tutte().end());
    // Record 2537 + k must read back as the (k + 11)th variable of tutte(): for k = 7 that is
    // record 2544 and colore_eq_canc.
    for (int k = 0; k < 24; ++k) {
        auto v = file.get_f32(2537 + k);
        ASSERT_TRUE(v);
        EXPECT_EQ(*v, s.*ordine[k]) << 2537 + k;
    }
}

}  // namespace
}  // namespace colori
}  // namespace calc
