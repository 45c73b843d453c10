// The registries the window folders fill at start: every key of the table of
// tool keys opens the window its row names, the start checks the table
// against the folders' openers, and a key takes one registration only: a
// second one is refused at once, naming the key, and the first stays in
// force.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/form1_parti.h"
#include "calc/engine/logica/colori_slot.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/registri.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/engine/strumenti.h"
#include "platform/runtime/errors.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

namespace fz = tasti::funzione;

// Each key of the table of tool keys, pressed on a fresh main window, loads
// and shows one window: the one its row names.
TEST(Registrazioni, EveryToolKeyOpensTheWindowItsRowNames) {
    for (const strumenti::Strumento& riga : strumenti::kStrumenti) {
        SCOPED_TRACE(riga.nome);
        // A first start in a fresh data folder.
        svc::Fakes fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        ripristina_file_stato();
        Main();
        Form1& f = ui::app().form<Form1>();
        const std::vector<ui::Form*> prima = ui::app().loaded_forms();
        ASSERT_EQ(registri::caricata(riga.finestra), nullptr);
        f.command5_Click(riga.tasto);
        std::vector<ui::Form*> nuove;
        for (ui::Form* w : ui::app().loaded_forms())
            if (std::find(prima.begin(), prima.end(), w) == prima.end()) nuove.push_back(w);
        ASSERT_EQ(nuove.size(), 1u);
        EXPECT_EQ(nuove[0], registri::caricata(riga.finestra)) << "not " << riga.finestra;
        EXPECT_TRUE(nuove[0]->visible());
    }
    ui::app().reset();

    // The other keys of the main window open no tool window.
    for (int tasto : {fz::Tri, fz::Memorie, fz::Registri, fz::Note, fz::Mem, fz::Costanti})
        EXPECT_EQ(registri::strumento(tasto), nullptr) << tasto;
}

// The start's check of the table of tool keys against the folders' openers:
// a row deleted, doubled, without an opener or naming a window no folder
// registered stops the start, naming the key.
TEST(Registrazioni, TheToolKeysTableIsCheckedAgainstTheOpeners) {
    const std::vector<strumenti::Strumento> tabella(std::begin(strumenti::kStrumenti),
                                                    std::end(strumenti::kStrumenti));
    EXPECT_NO_THROW(registri::verifica_strumenti(tabella));
    auto senza = [&](std::string_view nome) {
        std::vector<strumenti::Strumento> t;
        for (const strumenti::Strumento& s : tabella)
            if (s.nome != nome) t.push_back(s);
        return t;
    };
    auto riga = [&](std::string_view nome) {
        return *std::find_if(tabella.begin(), tabella.end(),
                             [&](const strumenti::Strumento& s) { return s.nome == nome; });
    };
    // The made-up names hold "<" and ">", which no key or window name can hold
    // (a key is named by its identifier in calc/engine/logica/tasti.h, a
    // window by its class), so no key or window added later takes them.
    std::vector<strumenti::Strumento> doppia = tabella;
    doppia.push_back(riga("Sistemi"));
    std::vector<strumenti::Strumento> stesso_tasto = tabella;
    stesso_tasto.push_back(riga("Vettori"));
    stesso_tasto.back().nome = "<vettori bis>";
    std::vector<strumenti::Strumento> senza_apertura = tabella;
    senza_apertura.push_back(riga("Misure"));
    senza_apertura.back().nome = "<prova>";
    senza_apertura.back().tasto = fz::Note;
    std::vector<strumenti::Strumento> finestra_ignota = tabella;
    for (strumenti::Strumento& s : finestra_ignota)
        if (std::string_view(s.nome) == "Triangoli") s.finestra = "<nessuna finestra>";
    struct Caso {
        std::vector<strumenti::Strumento> tabella;
        const char* messaggio;
    };
    const Caso casi[] = {
        {senza("Misure"), "the tool key Misure has an opener but no row in the table of tool keys"},
        {senza("MatriciPannello"),
         "the tool key MatriciPannello has an opener but no row in the table of tool keys"},
        {doppia, "the tool key Sistemi has two rows in the table of tool keys"},
        {stesso_tasto, "the tool key <vettori bis> has two rows in the table of tool keys"},
        {senza_apertura, "the tool key <prova> has no opener"},
        {finestra_ignota,
         "the tool key Triangoli opens the window \"<nessuna finestra>\", which no folder "
         "registered"},
    };
    for (const Caso& c : casi) {
        try {
            registri::verifica_strumenti(c.tabella);
            ADD_FAILURE() << "accepted: " << c.messaggio;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), c.messaggio);
        }
    }
}

void apri_nulla(Form1&, const std::optional<ui::Corner>&) {}
ui::Form& carica_nulla() {
    throw std::logic_error("not to be called");
}
ui::Form* caricata_nulla() {
    return nullptr;
}
void nulla() {}
std::unique_ptr<PannelloFormula> pannello_nullo(Form1&) {
    return nullptr;
}
std::unique_ptr<LatoTape> lato_nullo(Form1&) {
    return nullptr;
}

// The start has registered every folder; registering any of its keys again
// is a programming error that throws, naming the key, and changes nothing.
TEST(Registrazioni, ASecondRegistrationOfAKeyIsRefusedNamingIt) {
    const registri::ApriStrumento misure = registri::strumento(fz::Misure);
    const registri::CreaPannello pannello = registri::crea_pannello_formula();
    const registri::CreaLatoTape lato = registri::crea_lato_tape();
    ASSERT_NE(misure, nullptr);
    ASSERT_NE(pannello, nullptr);
    ASSERT_NE(lato, nullptr);
    struct Caso {
        std::function<void()> registra;
        const char* messaggio;
    };
    const Caso casi[] = {
        {[] { registri::registra_strumento("Misure", &apri_nulla); },
         "the opener of tool key Misure is registered twice"},
        {[] { registri::registra_strumento("Sistemi", &apri_nulla); },
         "the opener of tool key Sistemi is registered twice"},
        {[] {
             registri::registra_finestra("Tape", {&carica_nulla, &caricata_nulla});
         },
         "the window \"Tape\" is registered twice"},
        {[] {
             registri::registra_finestra("Form40", {&carica_nulla, &caricata_nulla});
         },
         "the window \"Form40\" is registered twice"},
        {[] { registri::registra_colori(colori::kTape, &nulla); },
         "the colour routine of target 6 is registered twice"},
        {[] { registri::registra_pannello_formula(&pannello_nullo); },
         "the formula panel is registered twice"},
        {[] { registri::registra_lato_tape(&lato_nullo); }, "the Tape side is registered twice"},
    };
    for (const Caso& c : casi) {
        try {
            c.registra();
            ADD_FAILURE() << "accepted: " << c.messaggio;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), c.messaggio);
        }
    }
    EXPECT_EQ(registri::strumento(fz::Misure), misure);
    EXPECT_NE(registri::strumento(fz::Sistemi), &apri_nulla);
    EXPECT_EQ(registri::crea_pannello_formula(), pannello);
    EXPECT_EQ(registri::crea_lato_tape(), lato);
    // The windows keep their own loaders.
    svc::Fakes fakes = svc::install_fakes();
    ui::app().reset();
    reset_shared();
    for (const char* nome : {"Tape", "Form40"}) {
        EXPECT_EQ(registri::caricata(nome), nullptr) << nome;
        ui::Form& f = registri::carica(nome);
        EXPECT_EQ(registri::caricata(nome), &f) << nome;
    }
    ui::app().reset();
}

// A window name no folder registered (nor can: no class is named so): asking
// whether it is loaded answers nothing, loading it is a run-time error 5.
TEST(Registrazioni, AnUnknownWindowNameLoadsNothing) {
    EXPECT_EQ(registri::caricata("<nessuna finestra>"), nullptr);
    try {
        registri::carica("<nessuna finestra>");
        ADD_FAILURE() << "loaded";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 5);
    }
}

}  // namespace
}  // namespace calc
