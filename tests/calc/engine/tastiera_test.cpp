// The keyboard of the main window: the character and key maps as tables over
// states, languages, leasing mode and panel; the walk of the cash-flow list;
// and typing on the headless window (Enter once, the keypad's decimal key).
#include "calc/engine/tastiera.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/engine/calendario.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

using enum StatoTasti;

// Builds the keyboard context. By default it is Italian, with leasing off, no pending FIN return
// and the formula panel closed.
ContestoTastiera ctx(StatoTasti stato, const char* lingua = "it", int leasing = 0,
                     int ritorno_fin = 0, bool fun = false) {
    ContestoTastiera c;
    c.stato = stato;
    c.lingua = lingua;
    c.modo_leasing = leasing;
    c.ritorno_fin = ritorno_fin;
    c.pannello_fun = fun;
    return c;
}

TEST(Tastiera, CharactersPressTheirKeys) {
    struct Caso {
        int carattere;
        ContestoTastiera contesto;
        AzioneTastiera attesa;
    };
    using A = Azione;
    // An expectation of {} is a default-built action, and the whole action is compared, so the
    // third field is checked too; for 'q' that field follows the panel.
    const Caso casi[] = {
        {'5', ctx(Normale), {A::cifra, 5}},
        {'0', ctx(Fin), {A::cifra, 0}},
        {'.', ctx(Normale), {A::cifra, tasti::cifra::Virgola}},
        {'*', ctx(Normale), {A::operazione, tasti::operazione::Per}},
        {'/', ctx(Tri), {A::operazione, tasti::operazione::Diviso}},
        {'-', ctx(Normale), {A::operazione, tasti::operazione::Meno}},
        {'%', ctx(Normale), {A::operazione, tasti::operazione::Percentuale}},
        {'T', ctx(Normale), {A::operazione, tasti::operazione::PercentualeTotale}},
        {8, ctx(Normale), {A::funzione, tasti::funzione::CancellaUno}},
        {'s', ctx(Normale), {A::funzione, tasti::funzione::CambiaSegno}},
        {'r', ctx(Normale), {A::funzione, tasti::funzione::Ric}},  // Ric, as the keyboard card says
        {'m', ctx(Fin), {A::funzione, tasti::funzione::Mem}},      // Mem
        // n, i, PV, PMT, FV by state.
        {'n', ctx(Normale), {A::numero_periodi}},
        {'n', ctx(Ric), {A::numero_periodi}},
        {'n', ctx(Fin), {}},
        {'d', ctx(Fin), {A::numero_periodi}},
        {'d', ctx(Cal), {A::numero_periodi}},
        {'d', ctx(Normale), {}},
        {'v', ctx(Fin), {A::valore_attuale}},
        {':', ctx(Fin), {A::operazione, tasti::operazione::DuePunti}},
        {':', ctx(Normale), {}},
        {'i', ctx(Normale), {A::interesse}},
        {'i', ctx(Mem, "it", 0, 2), {A::valore_futuro}},  // Mem pending in FIN mode
        {'i', ctx(Fin), {A::valore_futuro}},
        {'p', ctx(Normale), {A::movimenti_periodici}},
        {'p', ctx(Fin, "en"), {A::valore_attuale}},
        {'p', ctx(Fin, "it"), {}},
        {'A', ctx(Normale), {A::anticipati}},
        {'A', ctx(Mem), {}},
        // Leasing: "c" presses c/a, not in TRI mode.
        {'c', ctx(Normale, "it", 1), {A::funzione, tasti::funzione::Canoni}},
        {'c', ctx(Normale, "it", 0), {}},
        {'c', ctx(Tri, "it", 1), {A::interesse}},
        // TRI mode.
        {'S', ctx(Tri), {A::trigonometrica, tasti::trigonometrica::ArcoSeno}},
        {'C', ctx(Tri), {A::trigonometrica, tasti::trigonometrica::ArcoCoseno}},
        {'t', ctx(Tri), {A::valore_attuale}},
        {'a', ctx(Tri), {A::movimenti_periodici}},
        {176, ctx(Tri), {A::valore_futuro}},
        {'e', ctx(Tri), {A::numero_periodi}},
        // Languages.
        {'w', ctx(Normale, "en"), {A::operazione, tasti::operazione::Giu}},
        {'l', ctx(Normale, "de"), {A::operazione, tasti::operazione::Ultimo}},
        {'w', ctx(Normale, "it"), {}},
        {'l', ctx(Normale, "it"), {}},
        {'b', ctx(Fin, "es"), {A::operazione, tasti::operazione::Radice}},
        {'b', ctx(Fin, "it"), {}},
        {'e', ctx(Fin, "de"), {A::valore_attuale}},
        {'k', ctx(Fin, "de"), {A::operazione, tasti::operazione::Radice}},
        {'k', ctx(Fin, "en"), {}},
        // Enter goes no further (its key presses ENT); q and Q.
        {13, ctx(Normale), {A::nessuna, -1, true}},
        {13, ctx(Normale, "it", 0, 0, true), {A::nessuna, -1, true}},
        {'q', ctx(Normale), {A::compatta, -1, false}},
        {'q', ctx(Normale, "it", 0, 0, true), {A::compatta, -1, true}},
        {'Q', ctx(Normale), {}},
        // The formula panel keeps every other character for the formula box.
        {'5', ctx(Normale, "it", 0, 0, true), {}},
        {'+', ctx(Normale, "it", 0, 0, true), {}},
        {'z', ctx(Normale), {}},
    };
    // The trace prints the character code, the state's number and the language, so a failing row
    // can be found in the table.
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message()
                     << c.carattere << " state " << numero_stato(c.contesto.stato) << " "
                     << c.contesto.lingua);
        EXPECT_EQ(azione_carattere(c.carattere, c.contesto), c.attesa);
    }
    // With the keyboard card open, 'Q' gives the reduced card. With it closed, the same 'Q' gives
    // the empty action of the table above.
    ContestoTastiera carta = ctx(Normale);
    carta.tastiera_aperta = true;
    EXPECT_EQ(azione_carattere('Q', carta), (AzioneTastiera{Azione::carta_ridotta, -1, true}));
}

// The function keys after F1 are written as offsets from it. The walk keys act only in FIN, and
// Home in Normale gives nothing.
TEST(Tastiera, KeysPressTheirKeys) {
    using A = Azione;
    namespace k = ui::key;
    struct Caso {
        int codice;
        ContestoTastiera contesto;
        AzioneTastiera attesa;
    };
    const Caso casi[] = {
        {k::Return, ctx(Normale), {A::entra, -1, true}},
        {k::Return, ctx(Normale, "it", 0, 0, true), {A::entra, -1, true}},
        {k::Delete, ctx(Normale), {A::operazione, tasti::operazione::Cancella}},
        {k::F1, ctx(Normale), {A::guida, -1, true}},
        {k::F1, ctx(Normale, "it", 0, 0, true), {A::guida, -1, true}},
        {k::F1 + 1, ctx(Normale), {A::salva_stato}},
        {k::F1 + 2, ctx(Normale), {A::carica_stato}},
        {k::F1 + 3, ctx(Normale), {A::funzione, tasti::funzione::Copia}},
        {k::F1 + 4, ctx(Normale), {A::funzione, tasti::funzione::Incolla}},
        {k::Home, ctx(Fin), {A::movimento_primo}},
        {k::End, ctx(Fin), {A::movimento_ultimo}},
        {k::PageUp, ctx(Fin), {A::movimenti_avanti}},
        {k::PageDown, ctx(Fin), {A::movimenti_indietro}},
        {k::Home, ctx(Normale), {}},
        // The formula panel: the level keys.
        {k::PageUp,
         ctx(Normale, "it", 0, 0, true),
         {A::funzione, tasti::funzione::LivelloSu, true}},
        {k::PageDown,
         ctx(Normale, "it", 0, 0, true),
         {A::funzione, tasti::funzione::LivelloGiu, true}},
        {k::Delete, ctx(Normale, "it", 0, 0, true), {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codice);
        EXPECT_EQ(azione_tasto(c.codice, c.contesto), c.attesa);
    }
}

TEST(Tastiera, WalkingTheCashFlowList) {
    // The size is 601 so that index 600 is valid. Index 0 is never filled, and a non-zero date
    // marks a dated movement; here movements 1 to 7 are dated.
    std::array<double, 601> date{};
    for (int k = 1; k <= 7; ++k)
        date[k] = k + 0.012001;
    struct Caso {
        Azione passo;
        int da;
        std::optional<int> a;
    };
    // The walk is bounded by 1 and the last dated movement: from 15 back goes to 5, from 1 forward
    // stops at 7, and from 7 back stops at 1. Starting at 0 or at 600, forward still lands on 7.
    const Caso casi[] = {
        {Azione::movimento_primo, 5, 1},     {Azione::movimento_ultimo, 1, 7},
        {Azione::movimenti_avanti, 1, 7},    {Azione::movimenti_indietro, 7, 1},
        {Azione::movimenti_indietro, 15, 5}, {Azione::movimenti_avanti, 0, 7},
        {Azione::movimenti_avanti, 600, 7},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.da);
        EXPECT_EQ(passo_lista(c.passo, c.da, date, 600), c.a);
    }
    // No dated movement at or below the start: nothing changes.
    std::array<double, 601> vuota{};
    // With no dated movement at or below the start, both steps give nullopt, and the caller keeps
    // its position.
    EXPECT_EQ(passo_lista(Azione::movimenti_avanti, 3, vuota, 600), std::nullopt);
    EXPECT_EQ(passo_lista(Azione::movimento_ultimo, 3, vuota, 600), std::nullopt);
    // A full list has no end to find; the walk never leaves 1 to 600.
    std::array<double, 601> piena{};
    for (int k = 1; k <= 600; ++k)
        piena[k] = 1;
    // When all 600 entries are dated there is no first empty slot to end on, so the last movement
    // is not found. Forward steps stop at 600 even from 9999, and a step back from -40 stops at 1.
    EXPECT_EQ(passo_lista(Azione::movimento_ultimo, 3, piena, 600), std::nullopt);
    EXPECT_EQ(passo_lista(Azione::movimenti_avanti, 595, piena, 600), 600);
    EXPECT_EQ(passo_lista(Azione::movimenti_avanti, 9999, piena, 600), 600);
    EXPECT_EQ(passo_lista(Azione::movimenti_indietro, -40, piena, 600), 1);
}

class TastieraFinestra : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        // These number marks make the display group thousands with ',' and use '.' for decimals.
        // With decimali at 2, 37.5 shows as "37.50".
        rt::set_number_marks({",", "."});
        sh().decimali = 2;
        sh().max_movimenti = 600;
        sh().lingua = "it";
        sh().radianti = 1;
        sh().fattore_angolo = 1;
        sh().tasto_ant = 1;
        sh().cartella_foto = "\\foto1";
        // Each test works on a shown main window with ENT focused, as the first typing test
        // expects.
        f = &ui::app().form<Form1>();
        f->show();
        f->c("entra").set_focus();
    }
    void TearDown() override { ui::app().reset(); }
    svc::Fakes fakes;
    Form1* f = nullptr;
};

TEST_F(TastieraFinestra, TypingComputesAndEnterPressesEntOnce) {
    f->type_text("12.5");
    f->type_key(ui::key::Return);
    // 12.5, Enter, then 3 and '*' multiplies x by y: 12.5 * 3 = 37.5. The multiplication drops the
    // stack, so y becomes 0.
    f->type_text("3*");
    EXPECT_EQ(sh().stackx, 37.5);
    EXPECT_EQ(sh().stacky, 0);
    EXPECT_EQ(f->c("visualizzatore").caption(), "37.50");
    // Enter with another key focused still presses ENT once.
    f->c(tasti::kFunzioni, tasti::funzione::Sci).set_focus();
    f->type_text("2");
    // If Enter pressed ENT twice, y and z would both hold 2 and t would hold 37.5. The expected 2,
    // 37.5 and 0 show that ENT was pressed once.
    f->type_key(ui::key::Return);
    EXPECT_EQ(sh().stacky, 2);
    EXPECT_EQ(sh().stackz, 37.5);
    EXPECT_EQ(sh().stackt, 0);
}

TEST_F(TastieraFinestra, KeypadDecimalKeyOnEveryLayout) {
    for (int carattere : {',', '.'}) {
        SCOPED_TRACE(carattere);
        f->type_text("1");
        // The keypad's decimal key gives the decimal point whether it reports ',' or '.'. Each
        // round types 1, the point and 5, then Enter, which copies the 1.5 into y.
        f->key_down(ui::key::Decimal);
        f->key_press(carattere);
        f->key_up(ui::key::Decimal);
        f->type_text("5");
        f->type_key(ui::key::Return);
        EXPECT_EQ(sh().stacky, 1.5);
    }
    // The main keyboard's "," types nothing.
    f->type_text("7,");
    EXPECT_EQ(sh().stackx, 7);
}

TEST_F(TastieraFinestra, WalkWithTheKeysInFinMode) {
    // FIN is entered before the dates are filled. The dates are written straight into the shared
    // state, as in WalkingTheCashFlowList.
    f->c(tasti::kFunzioni, tasti::funzione::Fin).click();  // FIN
    Shared& s = sh();
    for (int k = 1; k <= 7; ++k) {
        s.date_movimenti[k] = k + 0.012001;
        s.importi[k] = 100 * k;
    }
    f->type_key(ui::key::End);
    EXPECT_EQ(f->c("fin_n").caption(), "7");
    EXPECT_EQ(f->c("fin_data").caption(), "07/01/2001");
    EXPECT_EQ(f->c("movimento").caption(), "700.00");
    // The shown number is 7 while movimento_corrente is 6: the stored index is one below the
    // displayed one.
    EXPECT_EQ(s.movimento_corrente, 6);
    f->type_key(ui::key::PageDown);
    EXPECT_EQ(f->c("fin_n").caption(), "1");
    f->type_key(ui::key::PageUp);
    EXPECT_EQ(f->c("fin_n").caption(), "7");
    f->type_key(ui::key::Home);
    EXPECT_EQ(f->c("fin_n").caption(), "1");
    // Home goes to movement 1, and its amount, 100, is placed in x.
    EXPECT_EQ(s.stackx, 100);
}

}  // namespace
}  // namespace calc

namespace calc {
namespace {

// The user brings the main window back from another window: the display
// shows x through the formatter (not as a whole number) and ENT takes the
// focus, unless a program is being written or shown. Windows that close or
// hide hand the activation back without it.
TEST_F(TastieraFinestra, TheWindowBroughtBackShowsXAndGivesEntTheFocus) {
    struct Caso {
        std::int16_t modo_scrittura, vista_programma;
        bool fuoco_entra;
    };
    // ENT takes the focus only when both flags are zero. When either is -1, the Sci key keeps it.
    const Caso casi[] = {{0, 0, true}, {-1, 0, false}, {0, -1, false}};
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::to_string(k.modo_scrittura) + " " + std::to_string(k.vista_programma));
        f->type_text("1234567.891");
        const std::string battuto = f->c("visualizzatore").caption();
        // While the number is being typed, the display shows all three typed decimals with
        // thousands grouped.
        EXPECT_EQ(battuto, "1,234,567.891");
        sh().modo_scrittura = k.modo_scrittura;
        sh().vista_programma = k.vista_programma;
        f->c(tasti::kFunzioni, tasti::funzione::Sci).set_focus();
        Form4& altra = ui::app().form<Form4>();
        altra.show();
        ASSERT_EQ(ui::app().active_form(), &altra);
        // Hiding it gives the activation back by code: nothing shown anew.
        altra.hide();
        EXPECT_EQ(ui::app().active_form(), f);
        EXPECT_EQ(f->c("visualizzatore").caption(), battuto);
        altra.show();
        ui::app().dispatch([&] { ui::app().activate(*f, true); });
        EXPECT_EQ(ui::app().active_form(), f);
        // Activation by the user redraws x through the formatter, rounded to two decimals.
        EXPECT_EQ(f->c("visualizzatore").caption(), "1,234,567.89");
        EXPECT_EQ(f->c("entra").has_focus(), k.fuoco_entra);
        EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::Sci).has_focus(), !k.fuoco_entra);
        // The flags are cleared before the unload so the next row starts from zero. Enter then
        // closes the typed entry, so the next row begins a new number.
        sh().modo_scrittura = sh().vista_programma = 0;
        altra.unload();
        f->type_key(ui::key::Return);
    }
}

}  // namespace
}  // namespace calc
