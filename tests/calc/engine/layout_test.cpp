// The main window's layout table, checked by rules that can fail for a real
// reason: unique names, children inside their containers, no unintended
// overlap of the controls shown, the roles and colours of the special keys
// and the menu tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "calc/engine/form1_layout.h"
#include "calc/engine/logica/tasti.h"
#include "platform/ui/form.h"

namespace tasti = calc::tasti;

namespace {

using ui::Kind;

std::string where(const char* name, int index) {
    return index < 0 ? std::string(name) : std::string(name) + "(" + std::to_string(index) + ")";
}

class Form1Layout : public ::testing::Test {
  protected:
    void SetUp() override { form.build(calc::form1_layout()); }
    ui::Form form{"form1"};
};

TEST_F(Form1Layout, PhotoAlbumAndSheepGameStartHidden) {
    for (const char* name :
         {"Image1", "Image2", "Frame3", "Combo1", "Command4", "VScroll1", "Command7", "Command8",
          "Label2", "Label3", "Label4", "Label5", "Picbkg", "Picbuf", "Picspr"}) {
        ui::Control* c = form.find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_FALSE(c->visible()) << name;
    }
    // The first folder is the one chosen at start; the timers are off.
    EXPECT_EQ(form.c("Option1", 0).value(), 1);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(form.c("Option1", i).value(), 0) << i;
    EXPECT_FALSE(form.c("Timer1").enabled());
    EXPECT_FALSE(form.c("Timer3").enabled());
}

TEST_F(Form1Layout, DefaultCancelAndGraphicalKeys) {
    EXPECT_EQ(form.default_button(), &form.c("entra"));
    EXPECT_EQ(form.cancel_button(), &form.c("off"));

    const std::set<std::pair<std::string, int>> graphical = {
        {"off", -1},
        {tasti::kFunzioni, tasti::funzione::Spegni},
        {tasti::kOperazioni, tasti::operazione::Cancella},
        {tasti::kOperazioni, tasti::operazione::LogDecimale},
        {tasti::kOperazioni, tasti::operazione::DuePunti},
        {tasti::kFunzioni, tasti::funzione::Canc},
        {tasti::kFunzioni, tasti::funzione::CancellaTutto},
        {"apri_f", -1},
        {tasti::kFunzioni, tasti::funzione::Rpn},
        {"Sveglia", -1}};
    for (const auto& c : form.controls()) {
        if (c->kind() != Kind::Button) continue;
        SCOPED_TRACE(where(c->name().c_str(), c->index()));
        EXPECT_EQ(c->graphical(), graphical.count({c->name(), c->index()}) == 1);
        EXPECT_EQ(c->is_default, c->name() == "entra");
        EXPECT_EQ(c->is_cancel, c->name() == "off");
    }
}

TEST_F(Form1Layout, SpecialControlsCarryTheirStyle) {
    const ui::Control& risultat = form.c("risultat");
    EXPECT_EQ(risultat.fore_color(), 0x00FF00);  // green
    EXPECT_EQ(risultat.back_color(), 0x000000);  // on black
    EXPECT_EQ(risultat.alignment(), ui::Align::Right);
    EXPECT_TRUE(risultat.locked);

    const ui::Control& livel = form.c("livel");
    EXPECT_EQ(livel.back_color(), 0x000000);
    EXPECT_GE(livel.fore_color() & 0xFF, 0xC0);  // light text: every channel bright
    EXPECT_GE((livel.fore_color() >> 8) & 0xFF, 0xC0);
    EXPECT_GE((livel.fore_color() >> 16) & 0xFF, 0xC0);
    EXPECT_TRUE(livel.locked);

    EXPECT_EQ(form.c("finestra1").fore_color(), 0x0000FF);  // red
    EXPECT_EQ(form.c("visualizzatore").alignment(), ui::Align::Right);

    const ui::Control& display = form.c("display");
    EXPECT_TRUE(display.multiline);
    EXPECT_EQ(display.scroll_bars, 2);
    EXPECT_TRUE(form.c("mem_inv").multiline);

    // The photo viewer's colours: a white number key, a grey list with yellow text.
    EXPECT_EQ(form.c("Command4").back_color(), 0xFFFFFF);
    EXPECT_EQ(form.c("Combo1").back_color(), 0xC0C0C0);
    EXPECT_EQ(form.c("Combo1").fore_color(), 0x00FFFF);
}

TEST(Form1LayoutTable, NamesAreUniquePerIndex) {
    std::map<std::pair<std::string, int>, int> seen;
    for (const ui::ControlSpec& row : calc::form1_layout()) {
        std::string lower = row.name;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const int count = ++seen[std::make_pair(lower, row.index)];
        EXPECT_EQ(count, 1) << where(row.name, row.index);
    }
}

TEST(Form1LayoutTable, ClientAreaAndFont) {
    EXPECT_EQ(calc::form1_client_width(), 4380);
    EXPECT_EQ(calc::form1_client_height(), 6288);
    EXPECT_EQ(calc::form1_font(), (ui::Font{"MS Sans Serif", 7.8}));
}

// Every control lies inside its container (the window's client area for the
// window-level ones). Two controls overhang by design and are clipped there:
// the Stop key in its 480-twip picture box and the lower-register box on the
// right edge of the 4360-twip formula panel.
TEST_F(Form1Layout, ChildrenLieInsideTheirContainers) {
    const std::map<std::pair<std::string, int>, int> overhang_right = {
        {{tasti::kFunzioni, tasti::funzione::Stop}, 15}, {{"mem_inv", -1}, 20}};
    for (const auto& c : form.controls()) {
        if (c->kind() == Kind::Menu || c->kind() == Kind::Timer) continue;
        SCOPED_TRACE(where(c->name().c_str(), c->index()));
        const int cw = c->container() ? c->container()->width() : calc::form1_client_width();
        const int ch = c->container() ? c->container()->height() : calc::form1_client_height();
        auto it = overhang_right.find({c->name(), c->index()});
        const int allowed = it == overhang_right.end() ? 0 : it->second;
        EXPECT_GT(c->width(), 0);
        EXPECT_GT(c->height(), 0);
        EXPECT_GE(c->left(), 0);
        EXPECT_GE(c->top(), 0);
        if (allowed > 0)
            EXPECT_EQ(c->left() + c->width() - cw, allowed);
        else
            EXPECT_LE(c->left() + c->width(), cw);
        EXPECT_LE(c->top() + c->height(), ch);
    }
}

// Controls laid over others on purpose: the display band's background label
// lies under everything on the band; the display's wide label runs under the
// alarm key and the angle-unit mark at its ends; the R key sits on the box
// that holds the Stop key while a program runs; transparent labels hide
// nothing of one another.
bool laid_over(const ui::Control& a, const ui::Control& b) {
    auto is = [](const ui::Control& c, const char* name) { return c.name() == name; };
    if (is(a, "label1") || is(b, "label1")) return true;
    if ((is(a, "Picture1") && is(b, "Registratore")) ||
        (is(b, "Picture1") && is(a, "Registratore")))
        return true;
    if (a.kind() == Kind::Label && b.kind() == Kind::Label && a.transparent && b.transparent)
        return true;
    for (const char* over : {"Sveglia", "indgr"})
        if ((is(a, "visualizzatore") && is(b, over)) || (is(b, "visualizzatore") && is(a, over)))
            return true;
    return false;
}

// No two controls shown at start overlap in one container, except the ones
// laid over one another on purpose.
TEST_F(Form1Layout, ShownControlsDoNotOverlap) {
    auto shown = [](const ui::Control& c) {
        for (const ui::Control* p = &c; p; p = p->container())
            if (!p->visible()) return false;
        return true;
    };
    std::vector<const ui::Control*> controls;
    for (const auto& c : form.controls())
        if (c->kind() != Kind::Menu && c->kind() != Kind::Timer && shown(*c))
            controls.push_back(c.get());
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const ui::Control& a = *controls[i];
            const ui::Control& b = *controls[j];
            if (a.container() != b.container()) continue;
            if (&a == b.container() || &b == a.container()) continue;
            // Two pixels of shared edge are no overlap.
            const int w =
                std::min(a.left() + a.width(), b.left() + b.width()) - std::max(a.left(), b.left());
            const int h =
                std::min(a.top() + a.height(), b.top() + b.height()) - std::max(a.top(), b.top());
            const bool overlap = w > 30 && h > 30;
            if (overlap && !laid_over(a, b))
                ADD_FAILURE() << where(a.name().c_str(), a.index()) << " overlaps "
                              << where(b.name().c_str(), b.index());
        }
}

struct ExpectedMenu {
    const char* name;
    const char* parent;
    const char* caption;
    bool checked = false;
};

// The menu bar in menu order; "-" rows are separators.
const ExpectedMenu kMenus[] = {
    {"guida", "", "Menu"},
    {"Ling", "guida", "&Lingua/Language/Sprache/Idioma"},
    {"ita", "Ling", "&Italiano", true},
    {"deu", "Ling", "&Deutsch"},
    {"eng", "Ling", "&English"},
    {"spa", "Ling", "E&spa\xC3\xB1ol"},
    {"gradi", "guida", "&Gradi"},
    {"grde", "gradi", "&decimali", true},
    {"grna", "gradi", "&\xC2\xB0  '  \""},
    {"formato", "guida", "&Formato data"},
    {"eur", "formato", "&Europa (31/08/1869)", true},
    {"usa", "formato", "&USA (08/31/1869)"},
    {"-", "guida", "-"},
    {"uscita", "guida", "&Salva in uscita"},
    {"apertura", "guida", "&Carica in apertura"},
    {"dirsal", "guida", "Directo&y"},
    {"-", "guida", "-"},
    {"piano", "guida", "Sempre in &primo piano"},
    {"reg_s", "guida", "Tape On/Off"},
    {"-", "guida", "-"},
    {"sinistra", "guida", "Gi&ustificato a sinistra"},
    {"-", "guida", "-"},
    {"cal", "guida", "Calen&dario"},
    {"-", "guida", "-"},
    {"gui", "guida", "Guida/&Help"},
    {"-", "guida", "-"},
    {"fine", "guida", "E&xit"},
    {"M_colore", "", "Co&lore"},
    {"suono", "", "&Suono"},
    {"suo1", "suono", "Suono &personale"},
    {"suo", "suono", "Suono predefinito di &Windows"},
    {"suo2", "suono", "&Nessun suono", true},
    {"tastiera", "", "&Tastiera"},
    {"tasti", "tastiera", "Comandi da &tastiera"},
    {"info", "", "&Quorvant"},
    {"aiuto", "", "?"},
};

TEST_F(Form1Layout, MenuBarInMenuOrder) {
    std::vector<const ui::Control*> menus;
    for (const auto& c : form.controls())
        if (c->kind() == Kind::Menu) menus.push_back(c.get());
    ASSERT_EQ(menus.size(), std::size(kMenus));
    for (std::size_t i = 0; i < menus.size(); ++i) {
        const ExpectedMenu& e = kMenus[i];
        const ui::Control& m = *menus[i];
        SCOPED_TRACE(std::to_string(i) + " " + e.name);
        if (std::string(e.name) == "-")
            EXPECT_TRUE(m.separator());
        else
            EXPECT_EQ(m.name(), e.name);
        EXPECT_EQ(m.caption(), e.caption);
        EXPECT_EQ(m.container() ? m.container()->name() : "", e.parent);
        EXPECT_EQ(m.checked(), e.checked);
        EXPECT_TRUE(m.visible());
        EXPECT_TRUE(m.enabled());
    }
    // The state-file path is appended after the item's first 11 characters,
    // so its own caption must stay the 9 characters "Directo&y".
    EXPECT_EQ(form.c("dirsal").caption().size(), 9u);
}

TEST_F(Form1Layout, ExtrasSetTimersListsAndPictures) {
    calc::form1_apply_extras(form, "/opt/q/resources");
    EXPECT_EQ(form.border_style, 1);
    EXPECT_FALSE(form.max_button);
    EXPECT_TRUE(form.min_button);
    EXPECT_TRUE(form.key_preview);
    EXPECT_TRUE(form.auto_redraw);
    EXPECT_EQ(form.icon, "/opt/q/resources/quorvant.xpm");
    EXPECT_EQ(form.client_width(), 4380);
    EXPECT_EQ(form.client_height(), 6288);

    EXPECT_EQ(form.c("Timer1").interval(), 1000);
    EXPECT_EQ(form.c("Timer3").interval(), 10000);
    EXPECT_FALSE(form.c("Timer3").enabled());  // an interval does not start it
    const ui::Control& scroll = form.c("VScroll1");
    EXPECT_EQ(scroll.min, 1);
    EXPECT_EQ(scroll.max, 10000);
    EXPECT_EQ(scroll.large_change, 10);
    const ui::Control& combo = form.c("Combo1");
    EXPECT_EQ(combo.combo_style, 2);
    const std::vector<std::string> entries = {"1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                              "9", "10", "15", "20", "30", "40", "50", "60"};
    ASSERT_EQ(combo.list_count(), static_cast<int>(entries.size()));
    for (int i = 0; i < combo.list_count(); ++i)
        EXPECT_EQ(combo.list(i), entries[i]) << i;
    EXPECT_EQ(combo.list_index(), -1);
    EXPECT_EQ(form.c("Sveglia").picture(), "/opt/q/resources/sveglia.xpm");
    EXPECT_TRUE(form.c("Image1").stretch);
    EXPECT_TRUE(form.c("Picbuf").auto_redraw);
}

}  // namespace
