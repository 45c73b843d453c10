// Dotted lines and filled circles: how a picture box records them and how
// the Qt view paints them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <memory>
#include <string>

#include "platform/qt/qt_app.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_view.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/qt_fixture.h"

namespace {

using ui::Kind;

constexpr std::int32_t kBlack = 0x000000, kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

// A black picture without a border, 200 x 100 pixels, at the client's corner.
const ui::ControlSpec kTratti[] = {
    {Kind::Picture, "pic", -1, "", 0, 0, 3000, 1500, "", 0, nullptr, kBlack},
};

using guitest::artifacts;

class TrattiForm : public ui::Form {
  public:
    TrattiForm() : Form("Tratti") {
        build(kTratti);
        set_caption("Tratti");
        border_style = 1;
        move(300, 300, 3000 + frame_width(), 1500 + frame_height());
    }
};

class TrattiTest : public guitest::QtTest {
  protected:
    void SetUp() override {
        fakes_ = svc::install_fakes();
        ui::app().reset();
        view_ = std::make_unique<qtv::QtView>();
        ui::app().set_view(view_.get());
    }
    void TearDown() override {
        ui::app().reset();
        ui::app().set_view(nullptr);
        view_.reset();
    }
    svc::Fakes fakes_;
    std::unique_ptr<qtv::QtView> view_;
};

TEST_F(TrattiTest, StyleAndFillAreRecordedWithEachOperation) {
    auto& pic = ui::app().form<TrattiForm>().c("pic");
    pic.cls();
    pic.draw_style = ui::Control::kDotStyle;
    pic.line(0, 0, 10, 10, kRed);
    pic.box(0, 0, 10, 10, kRed, false);
    pic.box(0, 0, 10, 10, kRed, true);  // a filled box has no outline to dot
    pic.circle(5, 5, 3, kRed);          // circles are never dotted
    pic.draw_style = ui::Control::kSolidStyle;
    pic.line(0, 0, 10, 10, kRed);
    pic.fill_solid = true;
    pic.fill_color = kGreen;
    pic.circle(5, 5, 3, kRed);
    pic.line(0, 0, 10, 10, kRed);  // lines ignore the fill
    pic.fill_solid = false;
    pic.circle(5, 5, 3, kRed);

    struct Atteso {
        ui::DrawOp::Type type;
        bool dotted, filled;
        std::int32_t fill_color;
    };
    const Atteso attesi[] = {
        {ui::DrawOp::Cls, false, false, 0},        {ui::DrawOp::Line, true, false, 0},
        {ui::DrawOp::Box, true, false, 0},         {ui::DrawOp::FilledBox, false, false, 0},
        {ui::DrawOp::Circle, false, false, 0},     {ui::DrawOp::Line, false, false, 0},
        {ui::DrawOp::Circle, false, true, kGreen}, {ui::DrawOp::Line, false, false, 0},
        {ui::DrawOp::Circle, false, false, 0},
    };
    const auto& ops = pic.draw_ops();
    ASSERT_EQ(ops.size(), std::size(attesi));
    for (std::size_t i = 0; i < ops.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ops[i].type, attesi[i].type);
        EXPECT_EQ(ops[i].dotted, attesi[i].dotted);
        EXPECT_EQ(ops[i].filled, attesi[i].filled);
        EXPECT_EQ(ops[i].fill_color, attesi[i].fill_color);
    }
}

TEST_F(TrattiTest, DottedLinesAndFilledCirclesArePainted) {
    auto& f = ui::app().form<TrattiForm>();
    auto& pic = f.c("pic");
    pic.cls();
    // Row 10: a solid line; row 20: a dotted one; row 30: a dotted one two
    // pixels wide.
    pic.line(150, 150, 2850, 150, kRed);
    pic.draw_style = ui::Control::kDotStyle;
    pic.line(150, 300, 2850, 300, kRed);
    pic.draw_width = 2;
    pic.line(150, 450, 2850, 450, kRed);
    pic.draw_width = 1;
    pic.draw_style = ui::Control::kSolidStyle;
    // An outlined circle and a filled one, radius 10 pixels.
    pic.circle(600, 1050, 150, kRed);
    pic.fill_solid = true;
    pic.fill_color = kBlue;
    pic.circle(1500, 1050, 150, kRed);
    f.show();
    ui::app().flush_views();

    QImage shot = qtv::grab(f);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(qtv::save_screenshot(f, artifacts() + "/dotted_lines_filled_circles.png"));
    QWidget* client = qtv::widget_for(pic);
    QPoint origin = client->mapTo(client->window(), QPoint(0, 0));
    auto colore = [&](int x, int y) { return QColor(shot.pixel(origin + QPoint(x, y))); };
    const QColor rosso(255, 0, 0), nero(0, 0, 0), blu(0, 0, 255);

    // The solid line is red all along; a dotted line is red on about half of
    // its pixels, never on two long runs, and always on some.
    int pieni = 0, punti = 0, punti2 = 0, corsa = 0, corsa_max = 0;
    for (int x = 20; x < 180; ++x) {
        pieni += colore(x, 10) == rosso;
        bool acceso = colore(x, 20) == rosso;
        punti += acceso;
        corsa = acceso ? corsa + 1 : 0;
        corsa_max = std::max(corsa_max, corsa);
        punti2 += colore(x, 30) == rosso || colore(x, 31) == rosso;
    }
    EXPECT_EQ(pieni, 160);
    EXPECT_GE(punti, 60);
    EXPECT_LE(punti, 100);
    EXPECT_LE(corsa_max, 2);
    EXPECT_GE(punti2, 60);
    EXPECT_LE(punti2, 100);

    // Outline only: the inside shows the background; filled: the fill
    // colour inside, the outline colour on the rim.
    EXPECT_EQ(colore(40, 70), nero);
    EXPECT_EQ(colore(40, 60), rosso);
    EXPECT_EQ(colore(100, 70), blu);
    EXPECT_EQ(colore(100, 60), rosso);
    EXPECT_EQ(colore(125, 70), nero);
}

}  // namespace
