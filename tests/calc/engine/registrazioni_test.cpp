// The registries the window folders fill at start: every tool key of the main
// window opens its own window through them, and a key takes one registration
// only: a second one is refused at once, naming the key, and the first stays
// in force.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/form1_parti.h"
#include "calc/engine/logica/colori_slot.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/registri.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "platform/runtime/errors.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

namespace fz = tasti::funzione;

// Each tool key, on a fresh main window, loads and shows one window of its
// own; the keys of the formula panel open the same window as the RPN panel's
// keys of the same name, and no two other keys share a window.
TEST(Registrazioni, EveryToolKeyOpensItsOwnWindow) {
    struct Caso {
        int tasto;
        const char* finestra;  // keys naming the same window open the same one
    };
    const Caso casi[] = {
        {fz::Misure, "misure"},           {fz::Conversioni, "conversioni"},
        {fz::Equazioni, "equazioni"},     {fz::Sistemi, "sistemi"},
        {fz::SistemiPannello, "sistemi"}, {fz::Triangoli, "triangoli"},
        {fz::Vettori, "vettori"},         {fz::Matrici, "matrici"},
        {fz::MatriciPannello, "matrici"},
    };
    std::vector<std::pair<std::string, std::string>> aperte;  // window, its type
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tasto);
        // A first start in a fresh data folder.
        svc::Fakes fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        ripristina_file_stato();
        Main();
        Form1& f = ui::app().form<Form1>();
        const std::vector<ui::Form*> prima = ui::app().loaded_forms();
        registri::ApriStrumento apri = registri::strumento(c.tasto);
        ASSERT_NE(apri, nullptr);
        apri(f, std::nullopt);
        std::vector<ui::Form*> nuove;
        for (ui::Form* w : ui::app().loaded_forms())
            if (std::find(prima.begin(), prima.end(), w) == prima.end()) nuove.push_back(w);
        ASSERT_EQ(nuove.size(), 1u);
        EXPECT_TRUE(nuove[0]->visible());
        aperte.emplace_back(c.finestra, typeid(*nuove[0]).name());
    }
    ui::app().reset();
    for (const auto& [finestra, tipo] : aperte)
        for (const auto& [altra, altro_tipo] : aperte)
            EXPECT_EQ(finestra == altra, tipo == altro_tipo) << finestra << " / " << altra;

    // The other keys of the main window open no tool window.
    for (int tasto : {fz::Tri, fz::Memorie, fz::Registri, fz::Note, fz::Mem, fz::Costanti})
        EXPECT_EQ(registri::strumento(tasto), nullptr) << tasto;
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
        {[] { registri::registra_strumento(fz::Misure, &apri_nulla); },
         "the tool window of key 3 is registered twice"},
        {[] { registri::registra_strumento(fz::Sistemi, &apri_nulla); },
         "the tool window of key 6 is registered twice"},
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

// A window name no folder registered: asking whether it is loaded answers
// nothing, loading it is a run-time error 5.
TEST(Registrazioni, AnUnknownWindowNameLoadsNothing) {
    EXPECT_EQ(registri::caricata("Form99"), nullptr);
    try {
        registri::carica("Form99");
        ADD_FAILURE() << "loaded";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 5);
    }
}

}  // namespace
}  // namespace calc
