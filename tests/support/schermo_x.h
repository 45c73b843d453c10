#pragma once
// The X display of a test that drives a real program as a user does: the
// top-level windows the program maps, their places on the screen, clicks of
// the pointer through the X server's input extension (XTEST, spoken here
// without its client library), the close request of a window manager, and
// a ping that the program answers once it has read every event sent before
// it, and what the program answers a step with: a window mapped or gone, a
// window's new size, new pixels where a value is shown (told by the X
// server's damage extension, also spoken here without its client library),
// each drawing known as done before or after a given click or key.
// Only for builds with the X client library (QUORVANT_HAVE_XCB).
#include <poll.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/processo_reale.h"

namespace schermo_x {

// The atom named `nome` on the display of `conn` (0 where it cannot be told).
inline xcb_atom_t atomo(xcb_connection_t* conn, const char* nome) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(nome)), nome),
        nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

// A window's title as the window manager shows it (UTF-8); empty when it
// has none.
inline std::string titolo(xcb_connection_t* conn, xcb_window_t finestra) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(conn,
                               xcb_get_property(conn, 0, finestra, atomo(conn, "_NET_WM_NAME"),
                                                atomo(conn, "UTF8_STRING"), 0, 1024),
                               nullptr);
    std::string t;
    if (r)
        t.assign(static_cast<const char*>(xcb_get_property_value(r)),
                 static_cast<std::size_t>(xcb_get_property_value_length(r)));
    std::free(r);
    return t;
}

// A top-level window as it was mapped, with the process that owns it (-1
// when it names none).
struct Mappata {
    xcb_window_t finestra;
    pid_t proprietario;
};

// A connection to the X display `nome`; ok() once the display and its atoms
// are there, con_input() once its input extension is there too.
class Schermo {
  public:
    explicit Schermo(const std::string& nome) {
        conn_ = xcb_connect(nome.c_str(), nullptr);
        if (xcb_connection_has_error(conn_)) return;
        radice_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        pid_ = atomo("_NET_WM_PID");
        protocolli_ = atomo("WM_PROTOCOLS");
        chiudi_ = atomo("WM_DELETE_WINDOW");
        ping_ = atomo("_NET_WM_PING");
        // Mapped windows, and the pings answered to the root window.
        const std::uint32_t maschera =
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, radice_, XCB_CW_EVENT_MASK, &maschera);
        xcb_query_extension_reply_t* e =
            xcb_query_extension_reply(conn_, xcb_query_extension(conn_, 5, "XTEST"), nullptr);
        xtest_ = e && e->present;
        std::free(e);
        // The drawings on a window, told as they happen (version 1.1).
        xcb_query_extension_reply_t* d =
            xcb_query_extension_reply(conn_, xcb_query_extension(conn_, 6, "DAMAGE"), nullptr);
        if (d && d->present) {
            danni_ = d->major_opcode;
            evento_danni_ = d->first_event;
            std::uint32_t versione[2] = {1, 1};
            richiesta_danni(0, versione, sizeof versione, true);  // QueryVersion
        }
        std::free(d);
        xcb_flush(conn_);
    }
    ~Schermo() {
        if (conn_) xcb_disconnect(conn_);
    }
    bool ok() const {
        return conn_ && !xcb_connection_has_error(conn_) && pid_ && chiudi_ && ping_;
    }
    bool con_input() const { return ok() && xtest_; }
    int fd() const { return xcb_get_file_descriptor(conn_); }
    xcb_connection_t* connessione() const { return conn_; }
    xcb_window_t radice() const { return radice_; }

    // The top-level windows of `pid` mapped since the last call, popups
    // (tooltips, menus) aside.
    std::vector<xcb_window_t> mappate(pid_t pid) {
        leggi_eventi();
        std::vector<xcb_window_t> v;
        for (const Mappata& m : mappate_)
            if (m.proprietario == pid && !sopra(m.finestra)) v.push_back(m.finestra);
        mappate_.clear();
        return v;
    }

    // The next top-level window mapped, of any process, popups too, in the
    // order they were mapped; waited for until `scadenza` (by default only
    // one mapped already). None when it did not come or the display broke.
    std::optional<Mappata> prossima(processo_reale::Clock::time_point scadenza = {}) {
        for (;;) {
            leggi_eventi();
            if (!mappate_.empty()) {
                const Mappata m = mappate_.front();
                mappate_.pop_front();
                return m;
            }
            if (xcb_connection_has_error(conn_)) return std::nullopt;
            const int attesa = processo_reale::milliseconds_until(scadenza);
            if (attesa <= 0) return std::nullopt;
            pollfd p{fd(), POLLIN, 0};
            ::poll(&p, 1, attesa);
        }
    }

    // The window's client area on the screen: left, top, width, height.
    std::array<int, 4> posto(xcb_window_t w) {
        std::array<int, 4> r{};
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            conn_, xcb_translate_coordinates(conn_, w, radice_, 0, 0), nullptr);
        if (g && t) r = {t->dst_x, t->dst_y, g->width, g->height};
        std::free(g);
        std::free(t);
        return r;
    }

    // A click of the left button at (x, y) of the screen; false when the
    // server lacks the input extension or the request did not go out.
    bool clic(int x, int y) {
        if (!xtest_) return false;
        finto(6, 0, x, y);  // motion, absolute
        finto(4, 1, 0, 0);  // button 1 down
        finto(5, 1, 0, 0);  // and up
        return xcb_flush(conn_) > 0;
    }
    // The number of the last click or key sent (as the X server counts this
    // connection's requests): a drawing told with a number from it on was
    // done once the server had taken that input, so after the program could
    // see it; one told with a lower number was done before.
    std::uint32_t segno_input() const { return segno_input_; }
    // A click at (x, y) of the client area of `w`; false also when the
    // window's place is not known.
    bool clic_in(xcb_window_t w, int x, int y) {
        const std::array<int, 4> p = posto(w);
        return p[2] > 0 && clic(p[0] + x, p[1] + y);
    }

    // `testo` typed on the keyboard, key by key, with Shift held for a
    // character on its key's shifted level; "\b" is BackSpace, "\r" Return
    // and "\x7f" Delete. False when a character has no key or the server
    // lacks the input extension.
    bool digita(const std::string& testo) {
        if (!xtest_) return false;
        const xcb_setup_t* s = xcb_get_setup(conn_);
        const int quanti = s->max_keycode - s->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* m = xcb_get_keyboard_mapping_reply(
            conn_,
            xcb_get_keyboard_mapping(conn_, s->min_keycode, static_cast<std::uint8_t>(quanti)),
            nullptr);
        if (!m) return false;
        const xcb_keysym_t* simboli = xcb_get_keyboard_mapping_keysyms(m);
        const int per_tasto = m->keysyms_per_keycode;
        // The key and level of a keysym (Latin-1 characters are their own).
        auto trova = [&](xcb_keysym_t k, std::uint8_t& tasto, bool& su) {
            for (int i = 0; i < quanti; ++i)
                for (int l = 0; l < std::min(per_tasto, 2); ++l)
                    if (simboli[i * per_tasto + l] == k) {
                        tasto = static_cast<std::uint8_t>(s->min_keycode + i);
                        su = l == 1;
                        return true;
                    }
            return false;
        };
        std::uint8_t maiuscole = 0;
        bool su = false;
        bool ok = trova(0xFFE1, maiuscole, su);  // Shift_L
        for (char ch : testo) {
            std::uint8_t tasto = 0;
            const unsigned char c = static_cast<unsigned char>(ch);
            const xcb_keysym_t simbolo = c == '\b'   ? 0xFF08
                                         : c == '\r' ? 0xFF0D
                                         : c == 0x7F ? 0xFFFF
                                                     : c;
            if (!ok || !trova(simbolo, tasto, su)) {
                ok = false;
                break;
            }
            if (su) finto(2, maiuscole, 0, 0);  // key down
            finto(2, tasto, 0, 0);
            finto(3, tasto, 0, 0);  // key up
            if (su) finto(3, maiuscole, 0, 0);
        }
        std::free(m);
        return xcb_flush(conn_) > 0 && ok;
    }

    // Every event the X server made before this call read: a window a
    // program mapped before it ended is known by prossima() and mappate()
    // from now on, with its owner as it was told when it was read.
    void sincronizza() {
        std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        leggi_eventi();
    }

    // Whether `w` is still mapped (false once it is unmapped or destroyed).
    bool mappata(xcb_window_t w) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr);
        const bool si = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return si;
    }

    // Two pings of `w` in turn, each answered: the program has handled what
    // came before. False when no answer came by `scadenza`.
    bool attendi(xcb_window_t w, processo_reale::Clock::time_point scadenza) {
        for (int volta = 0; volta < 2; ++volta) {
            const std::uint32_t segno = ++pings_;
            protocollo(w, ping_, segno);
            if (!risposta(segno, scadenza)) return false;
        }
        return true;
    }

    // `w` put above the other windows, as a window manager raises the window
    // a user clicks (this display has none).
    void alza(xcb_window_t w) {
        const std::uint32_t sopra = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(conn_, w, XCB_CONFIG_WINDOW_STACK_MODE, &sopra);
        xcb_flush(conn_);
    }

    // The close request a window manager sends, as the close box does.
    void chiedi_chiusura(xcb_window_t w) { protocollo(w, chiudi_, XCB_CURRENT_TIME); }

    // Whether `w` is mapped no longer by `scadenza`, woken by the X events
    // that tell it.
    bool attendi_smappata(xcb_window_t w, processo_reale::Clock::time_point scadenza) {
        while (mappata(w))
            if (!attendi_evento(scadenza)) return false;
        return true;
    }

    // Whether `w` is mapped by `scadenza`, woken by the X events that tell it.
    bool attendi_mappata(xcb_window_t w, processo_reale::Clock::time_point scadenza) {
        while (!mappata(w))
            if (!attendi_evento(scadenza)) return false;
        return true;
    }

    // Whether the size of `w` (width, height) is `dimensioni` by `scadenza`,
    // woken by the X events that tell a change of it.
    bool attendi_dimensioni(xcb_window_t w, std::array<int, 2> dimensioni,
                            processo_reale::Clock::time_point scadenza) {
        for (;;) {
            const std::array<int, 4> p = posto(w);
            if (p[2] == dimensioni[0] && p[3] == dimensioni[1]) return true;
            if (!attendi_evento(scadenza)) return false;
        }
    }

    // A rectangle of a window: left, top, width, height, in its pixels.
    using Rettangolo = std::array<int, 4>;
    // The pixels of `r` in `w` as they are now (empty where the window has
    // none there).
    std::vector<std::uint8_t> pixel(xcb_window_t w, const Rettangolo& r) {
        std::vector<std::uint8_t> v;
        if (r[2] <= 0 || r[3] <= 0) return v;
        xcb_get_image_reply_t* i = xcb_get_image_reply(
            conn_,
            xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<std::int16_t>(r[0]),
                          static_cast<std::int16_t>(r[1]), static_cast<std::uint16_t>(r[2]),
                          static_cast<std::uint16_t>(r[3]), ~0u),
            nullptr);
        if (i) {
            const std::uint8_t* d = xcb_get_image_data(i);
            v.assign(d, d + xcb_get_image_data_length(i));
        }
        std::free(i);
        return v;
    }
    // The drawings on `w` told from now on; false where the X server lacks
    // the damage extension.
    bool segui(xcb_window_t w) {
        if (!danni_) return false;
        for (const auto& [finestra, danno] : seguite_)
            if (finestra == w) return true;
        const std::uint32_t danno = xcb_generate_id(conn_);
        const std::uint32_t dati[3] = {danno, w, 0};   // level 0: each drawing told
        richiesta_danni(1, dati, sizeof dati, false);  // Create
        seguite_.emplace_back(w, danno);
        xcb_flush(conn_);
        return true;
    }
    // Whether, by `scadenza`, the pixels of `w` in one of `dove` differ from
    // `prima` (the same rectangles' pixels, taken before the step): woken by
    // the drawings on the window.
    bool attendi_pixel(xcb_window_t w, const std::vector<Rettangolo>& dove,
                       const std::vector<std::vector<std::uint8_t>>& prima,
                       processo_reale::Clock::time_point scadenza) {
        return attendi_pixel_dopo(w, dove, prima, 0, scadenza);
    }
    // The same, where only a drawing the program did after the input
    // numbered `segno` (segno_input()) counts: the pixels of one of `dove`
    // differ from `prima` and a drawing on that rectangle was told with a
    // number from `segno` on, so that no drawing of an earlier step, done
    // before the program could see this step's input, answers for it. The
    // window must be followed (segui) before that input is sent.
    bool attendi_pixel_dopo(xcb_window_t w, const std::vector<Rettangolo>& dove,
                            const std::vector<std::vector<std::uint8_t>>& prima,
                            std::uint32_t segno, processo_reale::Clock::time_point scadenza) {
        if (!segui(w)) return false;
        for (;;) {
            leggi_eventi();
            for (std::size_t i = 0; i < dove.size(); ++i)
                if (disegnato_dopo(w, dove[i], segno) && pixel(w, dove[i]) != prima[i]) return true;
            if (!attendi_evento(scadenza)) return false;
        }
    }

    // The next X event of any kind, read and kept for the calls above (one
    // read already while a reply was awaited counts), or time runs out
    // (false), the display broken.
    bool attendi_evento(processo_reale::Clock::time_point scadenza) {
        if (leggi_eventi() > 0) return true;
        if (xcb_connection_has_error(conn_)) return false;
        const int attesa = processo_reale::milliseconds_until(scadenza);
        if (attesa <= 0) return false;
        pollfd p{fd(), POLLIN, 0};
        ::poll(&p, 1, attesa);
        return true;
    }

  private:
    // Whether a drawing on rectangle `r` of `w` was told with a number from
    // `segno` on (the drawings told before are forgotten).
    bool disegnato_dopo(xcb_window_t w, const Rettangolo& r, std::uint32_t segno) {
        disegni_.erase(std::remove_if(disegni_.begin(), disegni_.end(),
                                      [segno](const Disegno& d) { return d.segno < segno; }),
                       disegni_.end());
        for (const Disegno& d : disegni_)
            if (d.finestra == w && d.dove[0] < r[0] + r[2] && r[0] < d.dove[0] + d.dove[2] &&
                d.dove[1] < r[1] + r[3] && r[1] < d.dove[1] + d.dove[3])
                return true;
        return false;
    }
    // A request of the damage extension: `minore` with its data.
    void richiesta_danni(std::uint8_t minore, const void* dati, std::size_t quanti, bool risposta) {
        std::uint8_t testa[4] = {danni_, minore, 0, 0};
        const std::uint16_t parole = static_cast<std::uint16_t>((4 + quanti) / 4);
        std::memcpy(testa + 2, &parole, 2);
        iovec parti[4]{};
        parti[2].iov_base = testa;
        parti[2].iov_len = 4;
        parti[3].iov_base = const_cast<void*>(dati);
        parti[3].iov_len = quanti;
        // Sent raw: the request's own opcode is in its first byte.
        xcb_protocol_request_t richiesta = {2, nullptr, 0, static_cast<std::uint8_t>(!risposta)};
        const unsigned int seq = xcb_send_request(conn_, XCB_REQUEST_RAW, parti + 2, &richiesta);
        if (risposta) {
            xcb_generic_error_t* errore = nullptr;
            std::free(xcb_wait_for_reply(conn_, seq, &errore));
            std::free(errore);
        }
    }
    // A message of the window manager's protocols to the program of `w`.
    void protocollo(xcb_window_t w, xcb_atom_t quale, std::uint32_t dato) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = w;
        m.type = protocolli_;
        m.data.data32[0] = quale;
        m.data.data32[1] = dato;
        m.data.data32[2] = w;
        xcb_send_event(conn_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        xcb_flush(conn_);
    }
    // The events waiting: mapped windows kept, ping answers counted.
    int leggi_eventi() {
        int n = 0;
        for (; xcb_generic_event_t* e = xcb_poll_for_event(conn_); ++n)
            tieni(e);
        return n;
    }
    void tieni(xcb_generic_event_t* e) {
        const std::uint8_t tipo = e->response_type & 0x7F;
        if (danni_ && tipo == evento_danni_) {
            // DamageNotify: level, sequence, drawable, damage, time, then the
            // rectangle drawn (x, y, width, height).
            const auto* b = reinterpret_cast<const std::uint8_t*>(e);
            std::uint32_t finestra;
            std::int16_t x, y;
            std::uint16_t larghezza, altezza;
            std::memcpy(&finestra, b + 4, 4);
            std::memcpy(&x, b + 16, 2);
            std::memcpy(&y, b + 18, 2);
            std::memcpy(&larghezza, b + 20, 2);
            std::memcpy(&altezza, b + 22, 2);
            disegni_.push_back({finestra, e->full_sequence, {x, y, larghezza, altezza}});
        } else if (tipo == XCB_MAP_NOTIFY) {
            // Its owner asked at once: once the window is gone it names none.
            const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
            mappate_.push_back(Mappata{w, proprietario(w)});
        } else if (tipo == XCB_DESTROY_NOTIFY) {
            // Its damage went with it; a later window may take its number.
            const xcb_window_t w = reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window;
            seguite_.erase(std::remove_if(seguite_.begin(), seguite_.end(),
                                          [w](const auto& s) { return s.first == w; }),
                           seguite_.end());
        } else if (tipo == XCB_CLIENT_MESSAGE) {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
            if (m->type == protocolli_ && m->data.data32[0] == ping_)
                risposte_.push_back(m->data.data32[1]);
        }
        std::free(e);
    }
    bool risposta(std::uint32_t segno, processo_reale::Clock::time_point scadenza) {
        for (;;) {
            leggi_eventi();
            for (std::uint32_t r : risposte_)
                if (r == segno) return true;
            pollfd p{fd(), POLLIN, 0};
            const int attesa = processo_reale::milliseconds_until(scadenza);
            if (attesa <= 0) return false;
            ::poll(&p, 1, attesa);
        }
    }
    // The input extension's fake input: a key or button down or up, a motion.
    void finto(std::uint8_t tipo, std::uint8_t dettaglio, int x, int y) {
        struct Richiesta {
            std::uint8_t major, minor;
            std::uint16_t lunghezza;
            std::uint8_t tipo, dettaglio, vuoto0[2];
            std::uint32_t tempo;
            xcb_window_t radice;
            std::uint8_t vuoto1[8];
            std::int16_t x, y;
            std::uint8_t vuoto2[7];
            std::uint8_t dispositivo;
        };
        static_assert(sizeof(Richiesta) == 36);
        static xcb_extension_t xtest = {"XTEST", 0};
        static const xcb_protocol_request_t kRichiesta = {2, &xtest, 2, 1};  // FakeInput
        Richiesta r{};
        r.tipo = tipo;
        r.dettaglio = dettaglio;
        r.radice = radice_;
        r.x = static_cast<std::int16_t>(x);
        r.y = static_cast<std::int16_t>(y);
        iovec parti[4]{};
        parti[2].iov_base = &r;
        parti[2].iov_len = sizeof r;
        segno_input_ = xcb_send_request(conn_, 0, parti + 2, &kRichiesta);
    }
    bool sopra(xcb_window_t w) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr);
        const bool si = a && a->override_redirect;
        std::free(a);
        return si;
    }
    xcb_atom_t atomo(const char* nome) { return schermo_x::atomo(conn_, nome); }
    pid_t proprietario(xcb_window_t w) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, w, pid_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (r && xcb_get_property_value_length(r) == 4)
            pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(r)));
        std::free(r);
        return pid;
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t radice_ = 0;
    xcb_atom_t pid_ = 0, protocolli_ = 0, chiudi_ = 0, ping_ = 0;
    bool xtest_ = false;
    std::uint32_t pings_ = 0;
    std::uint8_t danni_ = 0, evento_danni_ = 0;
    std::uint32_t segno_input_ = 0;
    // A drawing told: on which window, its number, the rectangle drawn.
    struct Disegno {
        xcb_window_t finestra;
        std::uint32_t segno;
        Rettangolo dove;
    };
    std::vector<Disegno> disegni_;
    std::vector<std::pair<xcb_window_t, std::uint32_t>> seguite_;
    std::deque<Mappata> mappate_;
    std::vector<std::uint32_t> risposte_;
};

}  // namespace schermo_x
