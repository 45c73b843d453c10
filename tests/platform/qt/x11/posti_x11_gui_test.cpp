// Where the windows open on a first start, on a real X server (Xvfb), with a
// window manager (openbox) that frames them and with none: on a screen with
// room for them, every window the main window opens (and the table windows
// the measures window opens) covers, frame and all, neither the main window
// nor any other open window, and lies inside the screen. On a screen too
// small for them all, a window covers nothing while a free place is left,
// then covers as little of the main window as any place would, and never
// lies on another window's corner. The frames are
// read from the X server itself: each window's outermost ancestor below the
// root.
//
// Each test of PostiX11 (a CTest entry of its own, so that they run side by
// side) has the keeper (custode_x.h) start an X server with its screen (and
// the window manager), then run this program again as a client of that
// display (the Qt platform is chosen once per process); that run does the
// work of one test of PostiX11Schermo, which only such a run has. Skipped
// where Xvfb or openbox is missing.
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/tape/tape.h"
#include "calc/units/form28.h"
#include "calc/units/unita.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"
#include "tests/platform/qt/x11/custode_x.h"
#include "tests/support/processo_reale.h"

namespace {

constexpr const char* kFiglio =
    "QUORVANT_X11_CHILD";  // set in the run on the display: "wm" or "bare"

const char* modo() {
    const char* m = std::getenv(kFiglio);
    return m && *m ? m : nullptr;
}

// The keeper of the X servers, the runs on them and all they leave, made as
// the process that starts the X servers starts: before the fakes make their
// first folder (in a test environment, once the tests start).
const custode_x::Custode* const custode = modo() ? nullptr : new custode_x::Custode(kFiglio);

// The tests of a first start in the run on the display.
std::size_t prove_del_primo_avvio();

// Runs the `quante` tests `prove` (a filter) of PostiX11Schermo on a fresh
// display of `schermo` pixels (width x height).
void esegui_sul_display(bool con_wm, const std::string& schermo, const std::string& prove,
                        std::size_t quante) {
    const bool manca = !processo_reale::on_path("Xvfb").has_value() ||
                       (con_wm && !processo_reale::on_path("openbox").has_value());
    if (manca) GTEST_SKIP() << "Xvfb or openbox missing";
    ASSERT_NE(custode, nullptr);
    SCOPED_TRACE(schermo);
    const std::string modo_x = con_wm ? "wm" : "bare";
    const std::string display = custode->chiedi("x " + modo_x + " " + schermo);
    ASSERT_FALSE(display.empty() || display[0] == '-')
        << "the X server or the window manager did not start: " << display.substr(1);
    const std::string fine =
        custode->chiedi("corri " + modo_x + " --gtest_filter=PostiX11Schermo." + prove);
    const auto uscita = rt::read_file(custode->cartella() + "/run.log");
    EXPECT_EQ(custode->chiedi("fine"), "ok");
    const std::string testo = uscita ? std::string(uscita->begin(), uscita->end()) : "";
    ASSERT_EQ(fine.rfind("status ", 0), 0u) << fine.substr(1) << "\n" << testo;
    const int stato = std::atoi(fine.c_str() + 7);
    ASSERT_TRUE(WIFEXITED(stato)) << "the run on the X display ended by signal " << WTERMSIG(stato)
                                  << ":\n"
                                  << testo;
    EXPECT_EQ(WEXITSTATUS(stato), 0) << "the run on the X display failed:\n" << testo;
    // A run that found less to do would pass silently.
    const std::string passate =
        "[  PASSED  ] " + std::to_string(quante) + (quante == 1 ? " test." : " tests.");
    EXPECT_NE(testo.find(passate), std::string::npos) << testo;
}

constexpr const char* kLargo = "1920x1080";

TEST(PostiX11, WithAWindowManager) {
    esegui_sul_display(true, kLargo, "FirstStart*", prove_del_primo_avvio());
}

TEST(PostiX11, WithoutAWindowManager) {
    esegui_sul_display(false, kLargo, "FirstStart*", prove_del_primo_avvio());
}

// The screens too small for every window: at 1600x1200 and 1280x1024 the
// last few find no free place, at 1366x768 and 1024x768 most of them. Where
// nothing frames the windows, some free places at 1280x1024 and 1024x768 are
// just large enough for a window without a frame.
class PostiX11Affollati : public ::testing::TestWithParam<const char*> {};

TEST_P(PostiX11Affollati, WithAWindowManager) {
    esegui_sul_display(true, GetParam(), "Crowded", 1);
}

TEST_P(PostiX11Affollati, WithoutAWindowManager) {
    esegui_sul_display(false, GetParam(), "Crowded", 1);
}

INSTANTIATE_TEST_SUITE_P(Schermi, PostiX11Affollati,
                         ::testing::Values("1600x1200", "1280x1024", "1366x768", "1024x768"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param);
                         });

// The run on the display ------------------------------------------------------

// The room the program leaves between windows, in pixels.
constexpr int kStacco = 8;

std::string testo(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
           std::to_string(r.x()) + "+" + std::to_string(r.y());
}

// The X server's own view of the windows: a connection of the test's own,
// which the X server also tells of every change of the windows watched
// (mapped, framed, moved, their properties) and of the top-level windows.
class SchermoX {
  public:
    SchermoX() {
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const char nome[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, sizeof nome - 1, nome), nullptr);
        if (r) extents_ = r->atom;
        free(r);
        const std::uint32_t radice = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &radice);
        xcb_flush(conn_);
    }
    ~SchermoX() { xcb_disconnect(conn_); }
    bool ok() const { return !xcb_connection_has_error(conn_) && extents_ != XCB_NONE; }
    // What wakes a wait for the X server's news: readable when it told some.
    int descrittore() const { return xcb_get_file_descriptor(conn_); }

    // Tells of the window's changes from now on.
    void osserva(xcb_window_t w) const {
        const std::uint32_t maschera =
            XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(conn_, w, XCB_CW_EVENT_MASK, &maschera);
        xcb_flush(conn_);
    }
    // Drops the news told so far, also those read with an answer; whether
    // there were any.
    bool svuota() const {
        bool alcune = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
            alcune = true;
            free(e);
        }
        return alcune;
    }

    // The window's outermost ancestor below the root: the window manager's
    // frame, or the window itself when nothing frames it.
    xcb_window_t esterna(xcb_window_t w) const {
        for (;;) {
            xcb_query_tree_reply_t* t =
                xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr);
            if (!t) return w;
            const xcb_window_t padre = t->parent;
            free(t);
            if (padre == root_ || padre == XCB_NONE) return w;
            w = padre;
        }
    }
    bool mappata(xcb_window_t w) const {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr);
        const bool si = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        return si;
    }
    // Framed by a window manager: inside a frame, the frame's extents told.
    bool incorniciata(xcb_window_t w) const {
        if (esterna(w) == w) return false;
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, w, extents_, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        const bool si = p && p->value_len == 4;
        free(p);
        return si;
    }
    // The place the window takes on screen with its frame, in pixels.
    QRect rettangolo(xcb_window_t w) const {
        const xcb_window_t e = esterna(w);
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, e), nullptr);
        if (!g) return {};
        const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        free(g);
        return r;
    }

  private:
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_atom_t extents_ = XCB_NONE;
};

// Calls `f` at each X event that reaches the program.
class SuEventoX : public QAbstractNativeEventFilter {
  public:
    explicit SuEventoX(std::function<void()> f) : f_(std::move(f)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~SuEventoX() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray&, void*, qintptr*) override {
        f_();
        return false;
    }

  private:
    std::function<void()> f_;
};

namespace fz = calc::tasti::funzione;

// The keys and menus of the main window that open a window, a modal one
// (the colours) aside, and the key that shows the formula panel; and the
// measures window's table categories, which open the table windows.
struct Passo {
    const char* nome;
    int tasto;           // a key of the dispatcher, or
    const char* voce;    // a control or menu of the main window
    bool apre = true;    // opens a window
    int categoria = -1;  // or this category of the open measures window,
                         // with its box "Cambia" ticked
};

struct Caso {
    const char* cosa;
    const char* foto;  // the screenshot's name
    std::vector<Passo> passi;
};

const Passo kK{"constants (K)", 0, "Command6"};
const Passo kMisure{"measures", fz::Misure, nullptr};
const Passo kTape{"Tape (R)", 0, "Registratore"};
const Passo kFun{"the formula panel (FUN)", 0, "apri_f", false};
const Passo kInt{"integral (int)", fz::Integrale, nullptr};
const Passo kDer{"derivative (der)", fz::Derivata, nullptr};
const Passo kGra{"graph (gra)", fz::Grafico, nullptr};
const Passo kKPannello{"constants (panel K)", fz::Costanti, nullptr};
const Passo kValute{"currency table", 0, nullptr, true, calc::misure::kValute};
const Passo kAltro{"user table", 0, nullptr, true, calc::misure::kAltro};

// Every window the main window's keys and menus open.
const std::vector<Passo>& ogni_finestra() {
    static const std::vector<Passo> p = {kMisure,
                                         {"complex", fz::Conversioni, nullptr},
                                         {"equations", fz::Equazioni, nullptr},
                                         {"systems", fz::Sistemi, nullptr},
                                         {"triangles", fz::Triangoli, nullptr},
                                         {"vectors", fz::Vettori, nullptr},
                                         {"matrices", fz::Matrici, nullptr},
                                         {"constants", fz::Costanti, nullptr},
                                         {"registers", fz::Registri, nullptr},
                                         {"memories", fz::Memorie, nullptr},
                                         {"notes", fz::Note, nullptr},
                                         {"calendar", 0, "cal"},
                                         {"keyboard card", 0, "tasti"}};
    return p;
}

const std::vector<Caso>& casi() {
    static const std::vector<Caso> c = {
        {"the constants by K", "constants_k", {kK}},
        {"the Tape after the measures", "tape_after_measures", {kMisure, kTape}},
        {"the measures after the Tape", "measures_after_tape", {kTape, kMisure}},
        {"the integral window", "integral", {kFun, kInt}},
        {"the derivative window", "derivative", {kFun, kDer}},
        {"the integral window, then the panel's K, mat and sis",
         "integral_then_panel_keys",
         {kFun,
          kInt,
          kKPannello,
          {"matrices (panel mat)", fz::MatriciPannello, nullptr},
          {"systems (panel sis)", fz::SistemiPannello, nullptr}}},
        {"the graph window, then the integral window", "graph_then_integral", {kFun, kGra, kInt}},
        {"the measures window's currency and user tables",
         "measures_tables",
         {kMisure, kValute, kAltro}},
        {"the integral and constants windows, then the graph window",
         "integral_constants_then_graph",
         {kFun, kInt, kKPannello, kGra}},
        {"every window the main window's keys and menus open, one after another", "every_window",
         ogni_finestra()},
    };
    return c;
}

// On a crowded screen: every window, the Tape, then the formula panel's
// integral and graph windows.
const std::vector<Passo>& affollato() {
    static const std::vector<Passo> p = [] {
        std::vector<Passo> v = ogni_finestra();
        v.insert(v.end(), {kTape, kFun, kInt, kGra});
        return v;
    }();
    return p;
}

class PostiX11Schermo : public guitest::CalcGuiTest {
  public:
    // The Qt application only on the display that PostiX11 starts.
    static void SetUpTestSuite() { guitest::applicazione_qt(); }

  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        con_wm_ = std::strcmp(modo(), "wm") == 0;
        ASSERT_TRUE(x_.ok());
    }
    // The program's start, on screen.
    void avvio() {
        start();
        ASSERT_NE(form_, nullptr);
        aspetta_schermo();
    }
    void apri(const Passo& p) {
        ui::app().dispatch([&] {
            if (p.categoria >= 0) {
                calc::Form28& misure = ui::app().form<calc::Form28>();
                if (misure.c("Check1").value() == 0) misure.c("Check1").click();
                misure.c("Option3", p.categoria).click();
            } else if (p.voce) {
                form_->c(p.voce).click();
            } else {
                form_->command5_Click(p.tasto);
            }
        });
        ui::app().flush_views();
        aspetta_schermo();
    }
    // The shown windows, each with the form it mirrors.
    std::vector<std::pair<std::string, xcb_window_t>> finestre() {
        std::vector<std::pair<std::string, xcb_window_t>> v;
        for (ui::Form* f : ui::app().loaded_forms())
            if (QWidget* w = view_->window_for(*f); w && w->isVisible() && f->visible())
                v.emplace_back(f->name(), static_cast<xcb_window_t>(w->winId()));
        return v;
    }
    bool pronte() {
        for (ui::Form* f : ui::app().loaded_forms()) {
            QWidget* w = view_->window_for(*f);
            if (!w || !w->isVisible() || !f->visible()) continue;
            const auto id = static_cast<xcb_window_t>(w->winId());
            if (!x_.mappata(id)) return false;
            // Framed, and the program has seen the frame, as it has by the
            // time a person clicks the next key.
            if (con_wm_ && (!x_.incorniciata(id) || w->windowHandle()->frameMargins().isNull()))
                return false;
            // Where the program put it.
            if (x_.rettangolo(id).topLeft() != QPoint(f->left(), f->top()) / 15) return false;
        }
        return true;
    }
    // Until every shown window is on screen (framed, with a window manager):
    // asked again at each X event that reaches the program (which sees the
    // frame) and at each the X server tells the test of the windows (mapped,
    // framed, moved, their frame's extents). The test's own timeout bounds
    // the wait.
    void aspetta_schermo() {
        QEventLoop loop;
        bool atteso = false;
        std::function<void()> chiedi;
        const auto di_nuovo = [&] {
            if (atteso) return;
            atteso = true;
            QTimer::singleShot(0, &loop, chiedi);
        };
        chiedi = [&] {
            atteso = false;
            for (const auto& [nome, w] : finestre())
                x_.osserva(w);
            x_.svuota();
            if (pronte()) return loop.quit();
            // News read with the answers just asked for leave nothing for the
            // notifier to wake on: asked again.
            if (x_.svuota()) di_nuovo();
        };
        SuEventoX programma(di_nuovo);
        QSocketNotifier server(x_.descrittore(), QSocketNotifier::Read);
        QObject::connect(&server, &QSocketNotifier::activated, &loop, [&] {
            x_.svuota();
            di_nuovo();
        });
        di_nuovo();
        loop.exec();
    }
    // Every shown window inside the screen and clear of every other one.
    void verifica(const std::string& dopo) {
        SCOPED_TRACE("after " + dopo);
        const QRect schermo = QGuiApplication::primaryScreen()->geometry();
        const auto aperte = finestre();
        std::vector<QRect> r;
        for (const auto& [nome, w] : aperte)
            r.push_back(x_.rettangolo(w));
        for (std::size_t i = 0; i < aperte.size(); ++i) {
            EXPECT_TRUE(schermo.contains(r[i]))
                << aperte[i].first << " leaves the screen: " << testo(r[i]);
            for (std::size_t j = i + 1; j < aperte.size(); ++j)
                EXPECT_FALSE(r[i].intersects(r[j]))
                    << aperte[i].first << " and " << aperte[j].first << " overlap: " << testo(r[i])
                    << " and " << testo(r[j]);
        }
    }
    // The screen as the windows lie on it: each frame, in black, where the
    // X server has it, with the window's own picture inside.
    void fotografa(const std::string& nome) {
        QPixmap schermata(QGuiApplication::primaryScreen()->geometry().size());
        schermata.fill(Qt::darkGray);
        QPainter p(&schermata);
        for (ui::Form* f : ui::app().loaded_forms()) {
            QWidget* w = view_->window_for(*f);
            if (!w || !w->isVisible() || !f->visible()) continue;
            const QRect r = x_.rettangolo(static_cast<xcb_window_t>(w->winId()));
            p.fillRect(r, Qt::black);
            p.drawPixmap(w->mapToGlobal(QPoint(0, 0)), w->grab());
        }
        p.end();
        const std::string file =
            guitest::artifacts() + "/x11_" + (con_wm_ ? "wm_" : "bare_") + nome + ".png";
        EXPECT_TRUE(schermata.save(QString::fromStdString(file)));
    }

    // The shown windows' places on screen, frames and all, the main
    // window's first.
    std::vector<std::pair<std::string, QRect>> posti() {
        std::vector<std::pair<std::string, QRect>> v;
        for (const auto& [nome, w] : finestre())
            v.emplace_back(nome, x_.rettangolo(w));
        std::stable_partition(v.begin(), v.end(),
                              [&](const auto& p) { return p.first == form_->name(); });
        return v;
    }

    SchermoX x_;
    bool con_wm_ = false;
};

// The area two rectangles share.
long long comune(const QRect& a, const QRect& b) {
    const QRect c = a.intersected(b);
    return c.isEmpty() ? 0 : static_cast<long long>(c.width()) * c.height();
}

// Corners nearer than the room left between windows, both across and down:
// one window lies on the other.
bool sopra(const QRect& a, const QRect& b) {
    return std::abs(a.x() - b.x()) < kStacco && std::abs(a.y() - b.y()) < kStacco;
}

// Tried at every place of the screen: whether a window of `size` fits with
// the room between windows kept from each of `altre` (its rectangle grown by
// kStacco - 1 on each side meets none), and the least it must cover of the
// main window `principale` off every window's corner. A row of places at a
// time: in a row, the places where the kept room meets a window are a run
// of them, as are those on a window's corner; the width of the main window
// a place covers grows, holds, then shrinks along the row, so its least on
// a run of places lies at one of the run's ends.
struct Posti {
    bool libero = false;
    long long minimo_principale = -1;
};
Posti ogni_posto(QSize size, const QRect& principale, const std::vector<QRect>& altre,
                 const QRect& schermo) {
    const int w = size.width(), h = size.height(), tenuto = kStacco - 1;
    const int primo = schermo.left(), ultimo = schermo.right() + 1 - w;  // the places across
    // The part of [da, a] that `n` pixels from `inizio` cover.
    const auto coperti = [](int inizio, int n, int da, int a) {
        return std::max(0, std::min(inizio + n - 1, a) - std::max(inizio, da) + 1);
    };
    // Whether x lies in one of the runs.
    const auto in = [](int x, const std::vector<std::pair<int, int>>& runs) {
        return std::any_of(runs.begin(), runs.end(),
                           [x](const auto& r) { return r.first <= x && x <= r.second; });
    };
    Posti r;
    for (int y = schermo.top(); y + h <= schermo.bottom() + 1; ++y) {
        std::vector<std::pair<int, int>> occupati, angoli;
        for (const QRect& o : altre) {
            if (y - tenuto <= o.bottom() && o.top() <= y + h - 1 + tenuto)
                occupati.emplace_back(o.left() - (w - 1) - tenuto, o.right() + tenuto);
            if (std::abs(y - o.y()) < kStacco) angoli.emplace_back(o.x() - tenuto, o.x() + tenuto);
        }
        // A free place: the first place, or one just past a run of places
        // taken, that no run takes.
        std::vector<int> prove{primo};
        for (const auto& [da, a] : occupati)
            prove.push_back(a + 1);
        for (int x : prove)
            if (x <= ultimo && !in(x, occupati)) r.libero = true;
        // The ends of the runs of places off the corners.
        std::vector<int> estremi{primo, ultimo};
        for (const auto& [da, a] : angoli) {
            estremi.push_back(da - 1);
            estremi.push_back(a + 1);
        }
        const long long giu = coperti(y, h, principale.top(), principale.bottom());
        for (int x : estremi) {
            if (x < primo || x > ultimo || in(x, angoli)) continue;
            const long long c = giu * coperti(x, w, principale.left(), principale.right());
            if (r.minimo_principale < 0 || c < r.minimo_principale) r.minimo_principale = c;
        }
    }
    return r;
}

// On a screen too small for every window, the windows opened one after
// another: each inside the screen; covering nothing while a free place was
// left for it; covering of the main window no more than the least any place
// off the other windows' corners would; on no other window's corner.
class Affollato : public PostiX11Schermo {
  public:
    void TestBody() override;
};

void Affollato::TestBody() {
    avvio();
    const QRect schermo = QGuiApplication::primaryScreen()->geometry();
    const std::string nome_schermo =
        std::to_string(schermo.width()) + "x" + std::to_string(schermo.height());
    for (const Passo& p : affollato()) {
        SCOPED_TRACE(std::string("after ") + p.nome);
        std::vector<QRect> prima;
        for (const auto& [nome, r] : posti())
            prima.push_back(r);
        apri(p);
        const auto dopo = posti();
        if (!p.apre) continue;
        ASSERT_EQ(dopo.size(), prima.size() + 1);
        // The one that was not there before.
        const auto nuova = std::find_if(dopo.begin(), dopo.end(), [&](const auto& d) {
            return std::find(prima.begin(), prima.end(), d.second) == prima.end();
        });
        ASSERT_NE(nuova, dopo.end());
        const QRect n = nuova->second;
        SCOPED_TRACE(nuova->first + " at " + testo(n));
        EXPECT_TRUE(schermo.contains(n)) << "leaves the screen";
        const Posti atteso = ogni_posto(n.size(), prima.front(), prima, schermo);
        for (const QRect& o : prima) {
            if (atteso.libero) {
                EXPECT_FALSE(n.intersects(o)) << "over " << testo(o);
            }
            EXPECT_FALSE(sopra(n, o)) << "on the corner of " << testo(o);
        }
        EXPECT_LE(comune(n, prima.front()), atteso.minimo_principale)
            << "over more of the main window than it had to";
    }
    fotografa("crowded_" + nome_schermo);
}

// Each case on a first start: after each step every shown window is inside
// the screen and clear of every other one.
class PrimoAvvio : public PostiX11Schermo {
  public:
    explicit PrimoAvvio(const Caso& caso) : caso_(caso) {}
    void TestBody() override {
        avvio();
        std::size_t aperte = 1;
        for (const Passo& p : caso_.passi) {
            apri(p);
            verifica(p.nome);
            if (p.apre) ++aperte;
        }
        std::string nomi;
        for (const auto& [nome, w] : finestre())
            nomi += nome + " ";
        EXPECT_EQ(finestre().size(), aperte) << nomi;
        fotografa(caso_.foto);
    }

  private:
    const Caso& caso_;
};

// The colours window is modal: it is looked at while it is open, then
// closed by its OFF key.
class Colori : public PostiX11Schermo {
  public:
    void TestBody() override {
        avvio();
        bool vista = false;
        QTimer::singleShot(0, [&] {
            aspetta_schermo();
            EXPECT_EQ(finestre().size(), 2u);
            verifica("Colore");
            fotografa("colours");
            vista = true;
            for (ui::Form* f : ui::app().loaded_forms())
                if (f->name() == "colori") ui::app().dispatch([&] { f->c("Command10").click(); });
        });
        ui::app().dispatch([&] { form_->c("M_colore").click(); });
        EXPECT_TRUE(vista);
    }
};

std::size_t prove_del_primo_avvio() {
    return casi().size() + 1;
}

// The run's Qt application goes before the program ends: its X connection's
// reader, a thread of its own, would otherwise still run while the program's
// statics are destroyed.
class FineQt : public ::testing::Environment {
  public:
    void TearDown() override { delete qApp; }
};

// The tests of the run on the display, which only such a run has:
// PostiX11Schermo.Crowded, and PostiX11Schermo.FirstStart_<case> for each
// case and the colours window.
[[maybe_unused]] const bool registrate = [] {
    if (!modo()) return false;
    const auto registra = [](const std::string& nome, std::function<PostiX11Schermo*()> fa) {
        ::testing::RegisterTest("PostiX11Schermo", nome.c_str(), nullptr, nullptr, __FILE__,
                                __LINE__, std::move(fa));
    };
    registra("Crowded", [] { return new Affollato; });
    for (const Caso& c : casi())
        registra(std::string("FirstStart_") + c.foto, [&c] { return new PrimoAvvio(c); });
    registra("FirstStart_colours", [] { return new Colori; });
    ::testing::AddGlobalTestEnvironment(new FineQt);
    return true;
}();

}  // namespace
