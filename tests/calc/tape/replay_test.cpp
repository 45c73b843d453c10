// The replay table: which chain a line name goes to, rows by full name and by
// beginning, a row's follow-ups, continuation pieces, bracket values,
// and a window without rows reported as missing.
#include "calc/tape/replay.h"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/registra_tape.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

// A line whose continuation records come from a list.
class LineaProva : public LineaReplay {
  public:
    // The record is split the way the replay expects: nome is the trimmed text before the first
    // '(' (the whole record when there is none), and argomento is the text between it and the next
    // ')'. For example, "form36.vettx(2.5)" gives nome "form36.vettx" and argomento "2.5", while
    // "Label 1" gives nome "Label 1" and an empty argomento.
    LineaProva(std::string record, std::vector<std::string> seguito = {})
        : seguito_(std::move(seguito)) {
        linea = record;
        auto aperta = record.find('(');
        nome = rt::trim(record.substr(0, aperta));
        if (aperta != std::string::npos) {
            auto chiusa = record.find(')', aperta);
            // With no ')', the length is npos, so argomento runs to the end of the record.
            argomento = record.substr(
                aperta + 1, chiusa == std::string::npos ? std::string::npos : chiusa - aperta - 1);
        }
        // valore is set only for a numeric argument; "form28.option3(abc)" leaves it at its
        // default.
        if (rt::is_numeric(argomento)) valore = rt::val(argomento);
    }
    // Counts the pieces the replay asked to skip; the pieces test expects 2 after pezzi(2).
    int saltati = 0;

  protected:
    // Pieces are numbered from 1, so k=1 reads seguito_[0]; at() throws std::out_of_range past the
    // end of the list.
    std::string leggi_pezzo(int k) override { return seguito_.at(k - 1); }
    // Skips add up across calls rather than replacing the count.
    void salta_pezzi(int n) override { saltati += n; }

  private:
    std::vector<std::string> seguito_;
};

// The row handlers capture nothing, so they log their calls here; each test that reads the log
// clears it first.
std::vector<std::string> registro_chiamate;

// Names with no window prefix go to the main chain "". The prefix is matched without case, so
// "FORM36.vettx" still reaches form36.
TEST(Replay, NamesGoToTheirChainByPrefixWithoutCase) {
    struct Caso {
        const char* nome;
        const char* catena;
    } casi[] = {
        {"command1_click", ""},
        {"display", ""},
        {"Label 1", ""},
        {"form36.vettx", "form36"},
        {"FORM36.vettx", "form36"},
        {"form6.vetta0", "form6"},
        {"form5.command1_click", "form5"},
        {"form29.calcola", "form29"},
        {"form28.mis1", "form28"},
        {"form30.text_1", "form30"},
        {"form34.appross", "form34"},
        {"form7.carica", "form7"},
        {"form37.file", "form37"},
        {"form39.carica", "form39"},
        {"form40.list1", "form40"},
        {"form31.entra_click", "form31"},
        {"formx", "form31"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(TabellaReplay::catena_di(c.nome), c.catena) << c.nome;
}

TEST(Replay, RowsRunByFullNameCaseRespectedThenByBeginning) {
    registro_chiamate.clear();
    TabellaReplay t;
    // The first row matches only its exact name; the second, marked Confronto::inizio, matches any
    // name that begins with "form36.val".
    static constexpr RigaReplay righe[] = {
        {"form36.vettx", [](LineaReplay& l) { registro_chiamate.push_back("x " + l.argomento); }},
        {"form36.val", [](LineaReplay& l) { registro_chiamate.push_back("val " + l.nome); },
         Confronto::inizio},
    };
    t.registra("form36", righe);
    // A follow-up runs after the row's own handler, which is why the log reads "x 2.5" and then
    // "second".
    t.registra_seguito("form36", "form36.vettx",
                       [](LineaReplay&) { registro_chiamate.push_back("second"); });

    LineaProva a("form36.vettx(2.5)");
    EXPECT_EQ(t.esegui(a), EsitoReplay::eseguita);
    EXPECT_EQ(registro_chiamate, (std::vector<std::string>{"x 2.5", "second"}));

    registro_chiamate.clear();
    // "form36.val_q" begins with "form36.val", so the beginning row runs and sees the line's full
    // name.
    LineaProva b("form36.val_q(1)");
    EXPECT_EQ(t.esegui(b), EsitoReplay::eseguita);
    EXPECT_EQ(registro_chiamate, (std::vector<std::string>{"val form36.val_q"}));

    // A capital F reaches the chain but matches no full name there.
    LineaProva c("Form36.vettx(1)");
    // The chain is found without case, but exact names keep case, so the result is ignota rather
    // than finestra_mancante.
    EXPECT_EQ(t.esegui(c), EsitoReplay::ignota);
    LineaProva d("form36.nothing");
    EXPECT_EQ(t.esegui(d), EsitoReplay::ignota);
    EXPECT_TRUE(t.conosce("form36.vettx"));
    // A row with no listing function lists as nullopt.
    EXPECT_EQ(t.elenca(a), std::nullopt);
    EXPECT_FALSE(t.conosce("Form36.vettx"));
}

TEST(Replay, ListingTextsComeFromTheRows) {
    TabellaReplay t;
    // One row has a handler and a listing function; the other has only a listing function, with a
    // null handler.
    static constexpr RigaReplay righe[] = {
        {"form40.esci", [](LineaReplay&) {}, Confronto::nome,
         [](const LineaReplay&) { return std::string("Esci K"); }},
        {"form40.list1_click", nullptr, Confronto::nome,
         [](const LineaReplay& l) { return "item " + l.argomento; }},
    };
    t.registra("form40", righe);
    LineaProva esci("form40.esci(0)");
    EXPECT_EQ(t.elenca(esci), "Esci K");
    LineaProva voce("form40.list1_click(4)");
    EXPECT_EQ(t.elenca(voce), "item 4");
    // A listing-only row replays as nothing, without error.
    EXPECT_EQ(t.esegui(voce), EsitoReplay::eseguita);
    // A row with neither a handler nor a listing function is refused with rt::RuntimeError.
    static constexpr RigaReplay vuota[] = {{"form40.x"}};
    EXPECT_THROW(t.registra("form40", vuota), rt::RuntimeError);
}

// A name is registered once in its chain, whatever its handler, listing or
// comparison: a second row of it is refused, naming it, whether it comes in a
// later registration or twice in one, and none of the refused rows is added.
// The same name in another chain is a row of its own. A window that acts
// after another's line adds a follow-up, once, to a row that is there. The
// start's real table refuses a folder's rows registered again, and a second
// window of a chain.
TEST(Replay, ANameRegisteredTwiceIsRefusedNamingIt) {
    registro_chiamate.clear();
    TabellaReplay t;
    // These are constexpr so they can sit in the constexpr row tables below.
    static constexpr GestoreReplay uno = [](LineaReplay&) { registro_chiamate.push_back("one"); };
    static constexpr GestoreReplay due = [](LineaReplay&) { registro_chiamate.push_back("two"); };
    static constexpr ElencoReplay elenco = [](const LineaReplay&) { return std::string("list"); };
    static constexpr RigaReplay righe[] = {
        {"command5_click", uno},
        {"form36.val", uno, Confronto::inizio},
        {"form36.esci", nullptr, Confronto::nome, elenco},
    };
    // One array is spread over three chains. "form36.val" goes to both form36 and form6, which is
    // allowed because each chain keeps its own names.
    t.registra("", std::span(righe).first(1));
    t.registra("form36", std::span(righe).subspan(1));
    t.registra("form6", std::span(righe).subspan(1, 1));

    static constexpr RigaReplay altro_gestore[] = {{"command5_click", due}};
    static constexpr RigaReplay altro_confronto[] = {{"command5_click", uno, Confronto::inizio}};
    static constexpr RigaReplay solo_elenco[] = {
        {"command5_click", nullptr, Confronto::nome, elenco}};
    static constexpr RigaReplay gestore_su_elenco[] = {{"form36.esci", due}};
    static constexpr RigaReplay esatta_su_iniziale[] = {{"form36.val", due}};
    static constexpr RigaReplay due_volte[] = {{"x", uno}, {"x", due}};
    static constexpr RigaReplay nuova_e_doppia[] = {{"y", uno}, {"command5_click", due}};
    struct Caso {
        std::string_view catena;
        std::span<const RigaReplay> righe;
        const char* messaggio;
    };
    // Each case clashes on a name only, with a different handler, comparison or listing. The error
    // names the first clashing row, and in nuova_e_doppia the new "y" is not added either.
    const Caso casi[] = {
        {"", std::span(righe).first(1), "the replay row \"command5_click\" is registered twice"},
        {"", altro_gestore, "the replay row \"command5_click\" is registered twice"},
        {"", altro_confronto, "the replay row \"command5_click\" is registered twice"},
        {"", solo_elenco, "the replay row \"command5_click\" is registered twice"},
        {"form36", gestore_su_elenco, "the replay row \"form36.esci\" is registered twice"},
        {"form36", esatta_su_iniziale, "the replay row \"form36.val\" is registered twice"},
        {"", due_volte, "the replay row \"x\" is registered twice"},
        {"", nuova_e_doppia, "the replay row \"command5_click\" is registered twice"},
    };
    for (const Caso& c : casi) {
        try {
            t.registra(c.catena, c.righe);
            ADD_FAILURE() << "accepted: " << c.messaggio;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), c.messaggio);
        }
    }

    // The row gets its one follow-up here; every later attempt for it is refused, whatever the
    // handler.
    t.registra_seguito("", "command5_click", due);
    struct Seguito {
        std::string_view catena;
        std::string_view nome;
        GestoreReplay gestore;
        const char* messaggio;
    };
    // Refusals are also expected for a name absent from the chain. This includes "form36.val",
    // registered in form36 only by beginning, and command5_click under form6, which lives in the
    // main chain.
    const Seguito seguiti[] = {
        {"", "command5_click", due,
         "the follow-up of the replay row \"command5_click\" is registered twice"},
        {"", "command5_click", uno,
         "the follow-up of the replay row \"command5_click\" is registered twice"},
        {"", "x", uno, "the replay row \"x\" that a follow-up runs after is not registered"},
        {"form36", "form36.val", due,
         "the replay row \"form36.val\" that a follow-up runs after is not registered"},
        {"form6", "command5_click", due,
         "the replay row \"command5_click\" that a follow-up runs after is not registered"},
    };
    for (const Seguito& s : seguiti) {
        try {
            t.registra_seguito(s.catena, s.nome, s.gestore);
            ADD_FAILURE() << "accepted: " << s.messaggio;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), s.messaggio);
        }
    }

    // Each line runs each of its rows once; the refused rows were not added.
    LineaProva tasto("command5_click(3)");
    // One call each: the row's handler, then its single follow-up.
    EXPECT_EQ(t.esegui(tasto), EsitoReplay::eseguita);
    EXPECT_EQ(registro_chiamate, (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(t.conosce("x"));
    EXPECT_FALSE(t.conosce("y"));

    // A chain takes one window only; the refused second window leaves finestre() at size 1.
    t.registra_finestra("form36", {});
    EXPECT_THROW(t.registra_finestra("form36", {}), std::logic_error);
    EXPECT_EQ(t.finestre().size(), 1u);

    try {
        // The shared table already holds the main window's rows from the start, so registering
        // them again fails on the first one.
        registra_replay_principale(tabella_replay());
        ADD_FAILURE() << "the main window's rows were registered twice";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "the replay row \"command1_click\" is registered twice");
    }
}

TEST(Replay, WindowWithoutRowsIsMissingNotIgnored) {
    TabellaReplay t;
    static constexpr RigaReplay principale[] = {
        {"entra_click", [](LineaReplay&) {}},
    };
    t.registra("", principale);
    LineaProva vettore("form36.command1_click(3)");
    // The form36 chain has no rows in this table, so its lines report finestra_mancante instead of
    // being ignored.
    EXPECT_EQ(t.esegui(vettore), EsitoReplay::finestra_mancante);
    LineaProva complessi("form31.entra_click");
    EXPECT_EQ(t.esegui(complessi), EsitoReplay::finestra_mancante);
    // Main-chain lines of the integral window and the level key.
    for (const char* nome : {"coeff_a(1)", "integrale(2)", "apri_f(3)"}) {
        LineaProva l(nome);
        EXPECT_EQ(t.esegui(l), EsitoReplay::finestra_mancante) << nome;
    }
    // Labels, headers and unknown names of the main chain do nothing.
    for (const char* nome : {"Label 1", "A (12)", "whatever(1)"}) {
        LineaProva l(nome);
        EXPECT_EQ(t.esegui(l), EsitoReplay::ignota) << nome;
    }
    static constexpr RigaReplay riga[] = {{"x", [](LineaReplay&) {}}};
    // An unknown window prefix is refused rather than given a chain.
    EXPECT_THROW(t.registra("form99", riga), rt::RuntimeError);
}

// reset_shared comes first because pezzi stores the joined text in the shared testo_lungo.
TEST(Replay, PiecesAreTrimmedJoinedAndSkipped) {
    reset_shared();
    LineaProva l("display(2)", {"  sin(x)+  ", " cos(y)   "});
    // pezzi(2) reads pieces 1 and 2, trims each, joins them with nothing between, and then skips
    // both.
    EXPECT_EQ(l.pezzi(2), "sin(x)+cos(y)");
    EXPECT_EQ(sh().testo_lungo, "sin(x)+cos(y)");
    EXPECT_EQ(l.saltati, 2);
}

// indice rounds the parenthesised argument, and parentesi returns the text inside the square
// brackets; trailing blanks after ']' do not matter.
TEST(Replay, BracketValueAndIndexes) {
    LineaProva registro("command5_click(50)[3]         ");
    EXPECT_EQ(registro.indice(), 50);
    EXPECT_EQ(registro.parentesi(), "3");
    LineaProva nomi("command5_click(49)[False]");
    EXPECT_EQ(nomi.parentesi(), "False");
    LineaProva senza("command5_click(50)");
    EXPECT_EQ(senza.parentesi(), "");
    LineaProva mezzo("x(2.5)");
    EXPECT_EQ(mezzo.indice(), 2);  // half to even
    LineaProva testo("form28.option3(abc)");
    // A non-numeric argument cannot give an integer, so rt::RuntimeError is raised.
    EXPECT_THROW(testo.argomento_intero(), rt::RuntimeError);
    LineaProva intero("form28.option3(4)");
    EXPECT_EQ(intero.argomento_intero(), 4);
}

// This test uses the real shared table, so it sets up fakes, a fresh application, shared state and
// number marks before loading Form1.
TEST(Replay, MainWindowRowsCallTheKeys) {
    svc::install_fakes();
    ui::app().reset();
    reset_shared();
    rt::set_number_marks({",", "."});
    sh().decimali = 2;
    sh().max_movimenti = 600;
    sh().lingua = "it";
    sh().cartella_foto = "\\foto1";
    ui::app().form<Form1>();
    // ASSERT stops the test here if a main row is not found, since the stack checks would then
    // mean nothing.
    for (const char* r : {"command1_click(7)", "entra_click()"}) {
        LineaProva l(r);
        ASSERT_EQ(tabella_replay().esegui(l), EsitoReplay::eseguita) << r;
    }
    // The command1_click(7) then entra_click sequence is expected to leave 7 in both stackx and
    // stacky.
    EXPECT_EQ(sh().stackx, 7);
    EXPECT_EQ(sh().stacky, 7);
    LineaProva registro("command5_click(56)[3]");
    // The register is zeroed first so that the 3 checked below can only come from the bracket
    // "[3]".
    sh().registro_corrente = 0;
    tabella_replay().esegui(registro);
    EXPECT_EQ(sh().registro_corrente, 3);
    // The application is reset so later tests do not find Form1 still loaded.
    ui::app().reset();
}

}  // namespace
}  // namespace calc
