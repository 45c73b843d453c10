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
// A test of PostiX11 starts the X server (and the window manager), then runs
// this program again as a client of that display (the Qt platform is chosen
// once per process); that run does the work of one test of PostiX11Schermo.
// Skipped where Xvfb or openbox is missing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/tape/tape.h"
#include "calc/units/form28.h"
#include "calc/units/unita.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"
#include "tests/support/processo_reale.h"

namespace {

constexpr const char* kFiglio =
    "QUORVANT_X11_CHILD";  // set in the run on the display: "wm" or "bare"

bool on_path(const std::string& name) {
    return processo_reale::on_path(name).has_value();
}

// Starts a program (found on PATH when its name has no "/") with this
// process's environment, `extra` (NAME=value) replacing or adding entries;
// `keep_fd` stays open in it. Output goes to `log` (appended).
pid_t avvia(std::vector<std::string> args, const std::vector<std::string>& extra, int keep_fd = -1,
            const std::string& log = "/dev/null") {
    if (args[0].find('/') == std::string::npos)
        args[0] = processo_reale::on_path(args[0]).value_or(args[0]);
    return processo_reale::spawn(args, processo_reale::environment(extra), log,
                                 {.keep_fd = keep_fd});
}

// Reads one line from `fd`, waiting for it at most `ms`.
std::string riga_da(int fd, int ms) {
    std::string riga;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) break;
        char ch;
        if (::read(fd, &ch, 1) != 1 || ch == '\n') break;
        riga += ch;
    }
    return riga;
}

// The X server, and the window manager when asked, for one test; both end
// with it.
class ServerX {
  public:
    ServerX(bool con_wm, const std::string& schermo) {
        int pronto[2];
        if (::pipe2(pronto, O_CLOEXEC) != 0) return;
        xvfb_ = avvia({"Xvfb", "-displayfd", std::to_string(pronto[1]), "-screen", "0",
                       schermo + "x24", "-nolisten", "tcp"},
                      {}, pronto[1]);
        ::close(pronto[1]);
        const std::string numero = riga_da(pronto[0], 20000);
        ::close(pronto[0]);
        if (numero.empty()) return;
        display_ = ":" + numero;
        if (!con_wm) return;
        // openbox runs its start-up command once it manages the screen; the
        // command writes a line into a named pipe that this side waits on.
        cartella_ = processo_reale::temp_folder() + "/posti-x11-XXXXXX";
        if (::mkdtemp(cartella_.data()) == nullptr) {
            display_.clear();
            return;
        }
        const std::string tubo = cartella_ + "/pronto";
        ::mkfifo(tubo.c_str(), 0600);
        const int lettura = ::open(tubo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        wm_ = avvia({"openbox", "--startup", "sh -c 'echo pronto > " + tubo + "'"},
                    {"DISPLAY=" + display_});
        // The reading end stays open: a writer never blocks, and EOF before
        // the line would be a window manager that never started.
        int scrittura = ::open(tubo.c_str(), O_WRONLY | O_CLOEXEC);
        const std::string riga = riga_da(lettura, 30000);
        ::close(scrittura);
        ::close(lettura);
        if (riga != "pronto") display_.clear();
    }
    ~ServerX() {
        for (pid_t p : {wm_, xvfb_})
            if (p > 0) {
                ::kill(p, SIGTERM);
                ::waitpid(p, nullptr, 0);
            }
        if (!cartella_.empty()) std::filesystem::remove_all(cartella_);
    }
    const std::string& display() const { return display_; }

  private:
    pid_t xvfb_ = -1, wm_ = -1;
    std::string display_, cartella_;
};

// Runs the test `prova` of PostiX11Schermo on a fresh display of `schermo`
// pixels (width x height).
void esegui_sul_display(bool con_wm, const std::string& schermo, const std::string& prova) {
    if (!on_path("Xvfb") || (con_wm && !on_path("openbox")))
        GTEST_SKIP() << "Xvfb or openbox missing";
    SCOPED_TRACE(schermo);
    ServerX x(con_wm, schermo);
    ASSERT_FALSE(x.display().empty()) << "the X server or the window manager did not start";
    const std::string log =
        processo_reale::temp_folder() + "/posti-x11-run-" + std::to_string(::getpid()) + ".log";
    std::remove(log.c_str());
    const pid_t figlio = avvia({"/proc/self/exe", "--gtest_filter=PostiX11Schermo." + prova},
                               {"DISPLAY=" + x.display(), "QT_QPA_PLATFORM=xcb",
                                std::string(kFiglio) + "=" + (con_wm ? "wm" : "bare"),
                                "XDG_RUNTIME_DIR=" + processo_reale::own_runtime_folder()},
                               -1, log);
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    const auto uscita = rt::read_file(log);
    std::remove(log.c_str());
    const std::string testo = uscita ? std::string(uscita->begin(), uscita->end()) : "";
    ASSERT_TRUE(WIFEXITED(stato)) << testo;
    EXPECT_EQ(WEXITSTATUS(stato), 0) << "the run on the X display failed:\n" << testo;
    // A run that found nothing to do would pass silently.
    EXPECT_NE(testo.find("[  PASSED  ] 1 test"), std::string::npos) << testo;
}

constexpr const char* kLargo = "1920x1080";
// The screens too small for every window: at 1600x1200 and 1280x1024 the
// last few find no free place, at 1366x768 and 1024x768 most of them. Where
// nothing frames the windows, some free places at 1280x1024 and 1024x768 are
// just large enough for a window without a frame.
constexpr const char* kAffollati[] = {"1600x1200", "1280x1024", "1366x768", "1024x768"};

TEST(PostiX11, WithAWindowManager) {
    esegui_sul_display(true, kLargo, "FirstStartWindowsCoverNoOtherWindow");
}

TEST(PostiX11, WithoutAWindowManager) {
    esegui_sul_display(false, kLargo, "FirstStartWindowsCoverNoOtherWindow");
}

TEST(PostiX11, CrowdedScreensWithAWindowManager) {
    for (const char* schermo : kAffollati)
        esegui_sul_display(true, schermo, "CrowdedScreenWindowsStayOffTheKeysAndEachOther");
}

TEST(PostiX11, CrowdedScreensWithoutAWindowManager) {
    for (const char* schermo : kAffollati)
        esegui_sul_display(false, schermo, "CrowdedScreenWindowsStayOffTheKeysAndEachOther");
}

// The run on the display ------------------------------------------------------

// The room the program leaves between windows, in pixels.
constexpr int kStacco = 8;

const char* modo() {
    const char* m = std::getenv(kFiglio);
    return m && *m ? m : nullptr;
}

std::string testo(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
           std::to_string(r.x()) + "+" + std::to_string(r.y());
}

// The X server's own view of the windows: a connection of the test's own.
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
    }
    ~SchermoX() { xcb_disconnect(conn_); }
    bool ok() const { return !xcb_connection_has_error(conn_) && extents_ != XCB_NONE; }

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

// Wakes the waiting loop at each X event that reaches the program.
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
  protected:
    // The Qt application only on the display that PostiX11 starts.
    static void SetUpTestSuite() {
        if (modo()) guitest::applicazione_qt();
    }
    void SetUp() override {
        if (!modo()) GTEST_SKIP() << "runs on the display that PostiX11 starts";
        CalcGuiTest::SetUp();
        con_wm_ = std::strcmp(modo(), "wm") == 0;
        ASSERT_TRUE(x_.ok());
    }
    void nuovo_avvio() {
        CalcGuiTest::TearDown();
        CalcGuiTest::SetUp();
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
    // Until every shown window is on screen (framed, with a window manager),
    // woken by the X events that bring them there.
    void aspetta_schermo() {
        if (pronte()) return;
        QEventLoop loop;
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &loop, &QEventLoop::quit);
        bool atteso = false;
        SuEventoX su([&] {
            if (atteso) return;
            atteso = true;
            QTimer::singleShot(0, &loop, [&] {
                atteso = false;
                if (pronte()) loop.quit();
            });
        });
        limite.start(10000);
        loop.exec();
        ASSERT_TRUE(pronte()) << "a window never came on screen";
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

// Tried at every pixel of the screen: whether a window of `size` fits with
// the room between windows kept from each of `altre`, and the least it must
// cover of the main window `principale` off every window's corner.
struct Posti {
    bool libero = false;
    long long minimo_principale = -1;
};
Posti ogni_posto(QSize size, const QRect& principale, const std::vector<QRect>& altre,
                 const QRect& schermo) {
    Posti r;
    for (int y = schermo.top(); y + size.height() <= schermo.bottom() + 1; ++y)
        for (int x = schermo.left(); x + size.width() <= schermo.right() + 1; ++x) {
            const QRect a(QPoint(x, y), size);
            const QRect tenuto =
                a.adjusted(-(kStacco - 1), -(kStacco - 1), kStacco - 1, kStacco - 1);
            bool libero = true;
            bool su_un_angolo = false;
            for (const QRect& o : altre) {
                if (tenuto.intersects(o)) libero = false;
                if (sopra(a, o)) su_un_angolo = true;
            }
            r.libero = r.libero || libero;
            if (su_un_angolo) continue;
            const long long c = comune(a, principale);
            if (r.minimo_principale < 0 || c < r.minimo_principale) r.minimo_principale = c;
        }
    return r;
}

// On a screen too small for every window, the windows opened one after
// another: each inside the screen; covering nothing while a free place was
// left for it; covering of the main window no more than the least any place
// off the other windows' corners would; on no other window's corner.
TEST_F(PostiX11Schermo, CrowdedScreenWindowsStayOffTheKeysAndEachOther) {
    nuovo_avvio();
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

TEST_F(PostiX11Schermo, FirstStartWindowsCoverNoOtherWindow) {
    for (const Caso& c : casi()) {
        SCOPED_TRACE(c.cosa);
        nuovo_avvio();
        std::size_t aperte = 1;
        for (const Passo& p : c.passi) {
            apri(p);
            verifica(p.nome);
            if (p.apre) ++aperte;
        }
        std::string nomi;
        for (const auto& [nome, w] : finestre())
            nomi += nome + " ";
        EXPECT_EQ(finestre().size(), aperte) << nomi;
        fotografa(c.foto);
    }

    // The colours window is modal: it is looked at while it is open, then
    // closed by its OFF key.
    SCOPED_TRACE("the colours window");
    nuovo_avvio();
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

}  // namespace
