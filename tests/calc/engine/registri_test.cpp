// The registers and memories windows beside the main window: what they show
// after each kind of key, their toggles, the memories window's height in
// leasing mode, and the focus they hand back.
#include <gtest/gtest.h>

#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/form18.h"
#include "calc/engine/form2.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/tasti_principale.h"

namespace calc {
namespace {

class Registri : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        registri_alti() = 0;
        rt::set_number_marks({",", "."});
        sh().decimali = 2;
        sh().max_movimenti = 600;
        sh().lingua = "it";
        sh().radianti = 1;
        sh().fattore_angolo = 1;
        sh().tasto_ant = 1;
        sh().cartella_foto = "\\foto1";
        f = &ui::app().form<Form1>();
        f->show();
        premi("reg mem");
        reg = ui::app().loaded_form<Form2>();
        mem = ui::app().loaded_form<Form18>();
    }
    void TearDown() override {
        registri_alti() = 0;
        ui::app().reset();
    }

    void premi(const std::string& sequenza) { prova::premi(*f, sequenza); }
    // The four stack rows from X up, and the last x.
    std::vector<std::string> righe() {
        return {reg->c("Regx").caption(), reg->c("Regy").caption(), reg->c("regZ").caption(),
                reg->c("regT").caption(), reg->c("last_x").caption()};
    }
    std::string memoria(int riga) { return mem->c("Label1", riga).caption(); }

    svc::Fakes fakes;
    Form1* f = nullptr;
    Form2* reg = nullptr;
    Form18* mem = nullptr;
};

TEST_F(Registri, BothWindowsFollowEachKindOfKey) {
    ASSERT_NE(reg, nullptr);
    ASSERT_NE(mem, nullptr);
    EXPECT_TRUE(reg->visible());
    EXPECT_TRUE(mem->visible());
    EXPECT_EQ(reg->caption(), "registri");
    EXPECT_EQ(mem->caption(), "Memorie");

    struct Passo {
        const char* tasti;
        std::vector<std::string> stack;  // X Y Z T, last x
    };
    const Passo passi[] = {
        {"12", {"12.00", "0.00", "0.00", "0.00", "0.00"}},  // the typed number
        {"ENT", {"12.00", "12.00", "0.00", "0.00", "0.00"}},
        {"3 +", {"15.00", "0.00", "0.00", "0.00", "3.00"}},
        {"ENT 2 X", {"30.00", "0.00", "0.00", "0.00", "2.00"}},
        {"dec 4", {"30.0000", "0.0000", "0.0000", "0.0000", "2.0000"}},
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(p.tasti);
        premi(p.tasti);
        EXPECT_EQ(righe(), p.stack);
    }
    // Memory keys and the time-value registers.
    premi("Mem 3");
    EXPECT_EQ(memoria(3), "30.0000");
    EXPECT_EQ(sh().memorie[3], 30);
    premi("7 Mem + 3");
    EXPECT_EQ(memoria(3), "37.0000");
    premi("120 n 5000 PV");
    EXPECT_EQ(memoria(10), "120.0000");
    EXPECT_EQ(memoria(12), "5,000.0000");
    // The leasing switch adds the C/A row and grows the window.
    EXPECT_EQ(mem->height(), 4310);
    EXPECT_FALSE(mem->c("Label17").visible());
    premi("LEA");
    EXPECT_EQ(mem->height(), 4650);
    EXPECT_TRUE(mem->c("Label17").visible());
    EXPECT_EQ(memoria(15), "0.0000");
    premi("LEA");
    EXPECT_EQ(mem->height(), 4310);
    EXPECT_FALSE(mem->c("Label1", 15).visible());
}

TEST_F(Registri, UpperLevelsAndSecondTenMemories) {
    premi("1 ENT 2 ENT 3 ENT 4 ENT 5 ENT 6 ENT 7 ENT 8");
    reg->c("cambia").click();
    EXPECT_EQ(registri_alti(), 1);
    EXPECT_EQ(reg->c("Label4").caption(), "R");
    EXPECT_EQ(reg->c("Label1").caption(), "V");
    EXPECT_EQ(righe(), (std::vector<std::string>{"4.00", "3.00", "2.00", "1.00", "0.00"}));
    premi("ENT");  // the upper rows stay after a key
    EXPECT_EQ(righe(), (std::vector<std::string>{"5.00", "4.00", "3.00", "2.00", "0.00"}));
    reg->c("cambia").click();
    EXPECT_EQ(reg->c("Label4").caption(), "X");
    EXPECT_EQ(righe()[0], "8.00");

    premi("Mem , 2");  // memory 12
    mem->c("Command1").click();
    EXPECT_EQ(mem->c("Command1").caption(), Form18::kSecondeDieci);
    EXPECT_EQ(mem->c("Label2").caption(), "10");
    EXPECT_EQ(memoria(2), "8.00");
    // On 10 to 19, storing into memory 3 changes no row shown.
    premi("9 Mem 3");
    EXPECT_EQ(memoria(3), "0.00");
    mem->c("Command1").click();
    EXPECT_EQ(mem->c("Label2").caption(), "0");
    EXPECT_EQ(memoria(3), "9.00");
}

TEST_F(Registri, NeitherWindowKeepsTheFocus) {
    reg->c("cambia").click();
    EXPECT_EQ(ui::app().active_form(), f);
    mem->c("Command1").click();
    EXPECT_EQ(ui::app().active_form(), f);
    ui::app().activate(*reg);
    EXPECT_EQ(ui::app().active_form(), f);
    ui::app().activate(*mem);
    EXPECT_EQ(ui::app().active_form(), f);
    premi("reg mem");
    EXPECT_FALSE(reg->visible());
    EXPECT_FALSE(mem->visible());
    EXPECT_EQ(sh().finestra_registri, 0);
}

}  // namespace
}  // namespace calc
