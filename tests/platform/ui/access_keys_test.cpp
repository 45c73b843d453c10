// Access keys: Alt with the letter a caption marks with "&" presses that
// shown and enabled control, or focuses the control after a marked label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

const ControlSpec kControlli[] = {
    {Kind::Button, "nascosto", -1, "", 0, 0, 900, 300, "&Salva", sp::Hidden},
    {Kind::Button, "spento", -1, "", 0, 300, 900, 300, "&Salva", sp::Disabled},
    {Kind::Button, "salva", -1, "", 0, 600, 900, 300, "&Salva"},
    {Kind::Button, "doppia", -1, "", 0, 900, 900, 300, "Tom && &Jerry"},
    {Kind::Button, "letterale", -1, "", 0, 1200, 900, 300, "R&&D"},
    {Kind::CheckBox, "ordina", -1, "", 0, 1500, 900, 300, "in &ordine"},
    {Kind::Label, "etichetta", -1, "", 0, 1800, 900, 300, "&Nome"},
    {Kind::TextBox, "nome", -1, "", 1000, 1800, 900, 300, ""},
    {Kind::Button, "ultimo", -1, "", 0, 2100, 900, 300, "&2nd"},
};

class Finestra : public ui::Form {
  public:
    Finestra() : ui::Form("Finestra") {
        build(kControlli);
        for (auto& c : controls())
            c->on_click = [this, n = c->name()] { premuti.push_back(n); };
    }
    std::vector<std::string> premuti;
};

class AccessKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        f = &ui::app().form<Finestra>();
        f->show();
    }
    void TearDown() override { ui::app().reset(); }
    void alt(char lettera) { f->type_key(lettera, ui::kAltMask); }
    svc::Fakes fakes;
    Finestra* f = nullptr;
};

TEST_F(AccessKeys, AltWithAMarkedLetterPressesItsControl) {
    alt('S');  // the hidden and the disabled keys are passed over
    EXPECT_EQ(f->premuti, std::vector<std::string>{"salva"});
    EXPECT_TRUE(f->c("salva").has_focus());
    alt('J');
    alt('D');  // "&&" is a literal "&", not a mark
    alt('2');
    EXPECT_EQ(f->premuti, (std::vector<std::string>{"salva", "doppia", "ultimo"}));
    alt('O');
    EXPECT_EQ(f->c("ordina").value(), 1);
    alt('N');
    EXPECT_TRUE(f->c("nome").has_focus());
    // Without Alt the letter is typed.
    f->type_text("S");
    EXPECT_EQ(f->c("nome").text(), "S");
    EXPECT_EQ(f->premuti.size(), 4u);
}

// A caption whose second part was typed or is a path: an "&" there marks
// nothing, while the first part's mark still does; the same text set again
// as a designed caption marks again.
TEST_F(AccessKeys, AnAmpersandInTheTypedPartMarksNothing) {
    ui::Control& salva = f->c("salva");
    salva.set_caption("", "/home/R&D/&Prova");
    for (char lettera : {'D', 'P', 'S'})
        alt(lettera);
    EXPECT_TRUE(f->premuti.empty());
    EXPECT_EQ(salva.caption(), "/home/R&D/&Prova");
    EXPECT_EQ(salva.typed_from(), 0u);

    salva.set_caption("&Salva: ", "R&D");
    EXPECT_EQ(salva.typed_from(), 8u);
    alt('D');
    alt('S');
    EXPECT_EQ(f->premuti, std::vector<std::string>{"salva"});

    salva.set_caption("R&D");
    EXPECT_EQ(salva.typed_from(), std::string::npos);
    alt('D');
    EXPECT_EQ(f->premuti, (std::vector<std::string>{"salva", "salva"}));
}

}  // namespace
