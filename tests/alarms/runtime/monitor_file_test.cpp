// The monitor headless on the virtual clock, on an appointment file that
// turns unreadable (a folder or a pipe in its place, its rights taken away),
// that another program writes in parts, or that comes in an older format:
// no alarm is missed, none is started on a file nobody can read, and no
// message holds the watch back while it waits for its OK.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "alarms/model/archivio.h"
#include "alarms/model/date_ole.h"
#include "alarms/runtime/avviso.h"
#include "alarms/runtime/tempallo.h"
#include "alarms/upgrade/radurovemento.h"
#include "platform/runtime/files.h"
#include "tests/alarms/editor/editor_fixture.h"
#include "tests/alarms/runtime/monitor_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace mon = alarms::mon;

constexpr const char* kIllegibleEn =
    "Tempallo.dat cannot be read: no alarm will ring until the file can be read again.";
constexpr const char* kOlderFormat =
    "Tempallo.dat ha un formato precedente: convertirlo con radurove.\n"
    "Tempallo.dat has an older format: convert it with radurove.";

// Opens the write end of a pipe whenever a reader has it open, which frees a
// reader that waits in its open: counts the readers met.
class PipeWatch {
  public:
    explicit PipeWatch(std::string path) : path_(std::move(path)) {
        thread_ = std::thread([this] {
            while (!stop_) {
                int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ++readers_;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~PipeWatch() {
        stop_ = true;
        thread_.join();
    }
    int readers() const { return readers_; }

  private:
    std::string path_;
    std::atomic<bool> stop_{false};
    std::atomic<int> readers_{0};
    std::thread thread_;
};

class MonitorFile : public montest::MonitorTest {
  protected:
    void SetUp() override {
        MonitorTest::SetUp();
        // A message the monitor waits on holds back every alarm.
        fakes_.dialogs->while_open = [](const std::string& text) {
            ADD_FAILURE() << "the monitor waits for the OK of: " << text;
        };
        fakes_.dialogs->default_answer = 1;
    }
    void TearDown() override {
        rt::file_faults().unreadable = nullptr;
        MonitorTest::TearDown();
    }
    // A current file, in English, whose slot 1 is due `secondi` from now.
    rt::Bytes current_file(double secondi) {
        alarms::Tabella t;
        t.testata.numero_allarmi = 365;
        t.testata.lingua = "en";
        t.allarmi[1].scadenza = t.allarmi[1].data = alarms::adesso_ole() + secondi / 86400;
        t.allarmi[1].attivo = -1;
        t.allarmi[1].testo = "x";
        return alarms::bytes_tabella(t);
    }
    // A file of the older format (154-byte records).
    static rt::Bytes older_file(std::uint8_t fill = 1) { return rt::Bytes(154 * 366, fill); }
    mon::Tempallo* start_monitor(bool as_icon = false) {
        fakes_.store->save("Tempallo", "posizione", "IconTray", as_icon ? "True" : "False");
        ui::app().dispatch([] { mon::Main(); });
        return ui::app().loaded_form<mon::Tempallo>();
    }
    void told() { ASSERT_TRUE(fakes_.watch->change(data_path())); }
    int started_rizedez() {
        int n = 0;
        for (auto& c : fakes_.processes->started)
            if (c.executable == fakes_.paths->install_folder() + "/rizedez") ++n;
        return n;
    }
    // rizedez ends, having read nothing: it says "no".
    void rizedez_ends() { fakes_.store->save("Tempallo\\rizedez", "posizione", "running", "no"); }
    // The text of the monitor's box about its file while it is open, else ""
    // (as said: a path too long for the box's line, as that of a temporary
    // folder may be, is cut into lines of its own, RuntimeGui's case).
    static std::string box() {
        auto* b = ui::app().loaded_form<mon::AvvisoTempallo>();
        return b && b->visible() ? b->testo_mostrato() : std::string();
    }
    std::string illegible_en(const std::string& cause) const {
        return std::string(kIllegibleEn) + "\n" + data_path() + ": " + cause;
    }
    int said(const std::string& text) const {
        int n = 0;
        for (const std::string& s : fakes_.dialogs->notices)
            if (s == text) ++n;
        return n;
    }
};

// The file turns unreadable before its appointment falls due: the monitor
// says so once, in the file's language, starts nothing for 30 s past the due
// time, and rings at once when the file can be read again. When nobody told
// it of the change, it finds the file unreadable as it looks at it at the due
// time, and starts nothing either.
TEST_F(MonitorFile, AnUnreadableFileStartsNothingAndRingsWhenReadableAgain) {
    struct Kind {
        const char* name;
        std::function<void(const std::string&)> spoil, mend;  // the file's path
        const char* cause;
    };
    const Kind kinds[] = {
        {"a folder in its place",
         [](const std::string& p) {
             fs::remove(p);
             fs::create_directory(p);
         },
         [](const std::string& p) { fs::remove(p); }, "A folder stands in its place"},
        {"a pipe in its place",
         [](const std::string& p) {
             fs::remove(p);
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         },
         [](const std::string& p) { fs::remove(p); }, "No ordinary file stands in its place"},
        // Rights taken away: the file layer's fault stands in for them, since
        // a superuser reads a file of mode 000.
        {"no rights to read it",
         [](const std::string& p) {
             ::chmod(p.c_str(), 0);
             rt::file_faults().unreadable = [p](const std::string& q) { return q == p; };
         },
         [](const std::string& p) {
             rt::file_faults().unreadable = nullptr;
             ::chmod(p.c_str(), 0644);
         },
         "Device I/O error"},
    };
    for (const Kind& k : kinds) {
        for (bool tell : {true, false}) {
            SCOPED_TRACE(std::string(k.name) +
                         (tell ? ", told, shown" : ", not told, as its icon"));
            ui::app().reset();
            mon::reset();
            fakes_.dialogs->notices.clear();
            const int before = started_rizedez();
            const rt::Bytes good = current_file(10);
            write_file(good);
            mon::Tempallo* f = start_monitor(!tell);
            ASSERT_NE(f, nullptr);
            ui::app().advance(250);
            k.spoil(data_path());
            std::optional<PipeWatch> pipe;
            if (fs::is_fifo(data_path())) pipe.emplace(data_path());
            if (tell) told();
            ui::app().advance(1000);
            // Not told, it finds the file unreadable when it looks at it at
            // the due time: nothing is started either.
            ui::app().advance(9000);
            ui::app().advance(30000);
            EXPECT_EQ(started_rizedez() - before, 0);
            if (pipe) {
                EXPECT_EQ(pipe->readers(), 0) << "the pipe was opened for reading";
            }
            EXPECT_EQ(box(), illegible_en(k.cause));
            EXPECT_TRUE(f->c("Timer1").enabled());

            k.mend(data_path());
            write_file(good);
            told();
            ui::app().advance(250);
            EXPECT_EQ(started_rizedez() - before, 1);
            EXPECT_TRUE(fakes_.dialogs->notices.empty());
        }
    }
}

// A monitor started on a file it cannot read says so in the language a new
// file would get, and starts when its rights come back; the message is said
// again when the file turns unreadable another time.
TEST_F(MonitorFile, StartedOnAnUnreadableFileItWaitsForItsRights) {
    const rt::Bytes good = current_file(5);
    write_file(good);
    const std::string p = data_path();
    rt::file_faults().unreadable = [p](const std::string& q) { return q == p; };
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    ui::app().advance(10000);
    EXPECT_EQ(started_rizedez(), 0);
    EXPECT_EQ(box(),
              "Impossibile leggere Tempallo.dat: nessun allarme suoner\u00E0 finch\u00E9 il file "
              "non sar\u00E0 di nuovo leggibile.\n" +
                  data_path() + ": Errore di I/O sulla periferica");
    ui::app().form<mon::AvvisoTempallo>().c("ok").click();
    EXPECT_EQ(box(), "");

    // The rights come back: the file's content and time stay as they were.
    rt::file_faults().unreadable = nullptr;
    EXPECT_EQ(file(), good);
    told();
    ui::app().advance(250);
    EXPECT_EQ(started_rizedez(), 1);
    // rizedez handled it; the file goes unreadable again later.
    write_file(current_file(3600));
    rizedez_ends();
    ui::app().advance(500);
    ::chmod(p.c_str(), 0);
    rt::file_faults().unreadable = [p](const std::string& q) { return q == p; };
    told();
    ui::app().advance(250);
    EXPECT_EQ(box(), illegible_en("Device I/O error"));
    EXPECT_TRUE(fakes_.dialogs->notices.empty());
}

// One box for one problem: the folder of the file is closed and opened ten
// times while the box that tells it is open, and the alarm due meanwhile
// rings all the same; the box stays the one box. Once the user has closed it,
// the next closing opens it again.
TEST_F(MonitorFile, TenClosingsLeaveOneBoxThatHoldsBackNoAlarm) {
    write_file(current_file(12));
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    ui::app().advance(250);
    const std::string p = data_path();
    const std::string closed = illegible_en("Device I/O error");
    // Rights taken away and given back: the file layer's fault stands in
    // for them, since a superuser reads a file of mode 000.
    auto close = [&] {
        ::chmod(p.c_str(), 0);
        rt::file_faults().unreadable = [p](const std::string& q) { return q == p; };
        told();
    };
    auto open = [&] {
        rt::file_faults().unreadable = nullptr;
        ::chmod(p.c_str(), 0644);
        told();
    };
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        close();
        ui::app().advance(500);
        EXPECT_EQ(box(), closed);
        open();
        ui::app().advance(500);
    }
    ui::app().advance(2000);
    EXPECT_EQ(started_rizedez(), 1);  // due after 10 s, rung while the box was open
    EXPECT_EQ(box(), closed);
    EXPECT_TRUE(fakes_.dialogs->notices.empty());
    ui::app().form<mon::AvvisoTempallo>().c("ok").click();
    EXPECT_EQ(box(), "");
    write_file(current_file(3600));
    rizedez_ends();
    ui::app().advance(500);
    close();
    ui::app().advance(500);
    EXPECT_EQ(box(), closed);
    open();
}

// Another program rewrites the file in place, in two parts with a pause:
// while it is short it is not called older, and its new appointment rings.
// An older file that appears is told once, each time one comes after a
// current or missing file.
TEST_F(MonitorFile, AFileWrittenInPartsIsNoOlderFileAndEachOlderFileIsToldOnce) {
    write_file(current_file(3600));
    mon::Tempallo* f = start_monitor(true);
    ASSERT_NE(f, nullptr);
    ui::app().advance(250);

    const rt::Bytes next = current_file(20);
    int fd = ::open(data_path().c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, next.data(), 65536), 65536);
    told();
    ui::app().advance(3000);
    ASSERT_EQ(::write(fd, next.data() + 65536, next.size() - 65536),
              static_cast<ssize_t>(next.size() - 65536));
    ::close(fd);
    told();
    ui::app().advance(10000);
    EXPECT_TRUE(fakes_.dialogs->notices.empty());
    EXPECT_EQ(started_rizedez(), 0);
    ui::app().advance(8000);
    EXPECT_EQ(started_rizedez(), 1);
    write_file(current_file(3600));
    rizedez_ends();
    ui::app().advance(500);

    struct Step {
        const char* what;
        rt::Bytes content;  // empty: the file removed
        int told_older;     // the older-format messages said by then
    };
    const Step steps[] = {
        {"an older file copied in", older_file(1), 1},
        {"another older file over it", older_file(2), 1},
        {"removed", {}, 1},
        {"an older file again", older_file(3), 2},
        {"converted", current_file(3600), 2},
        {"an older file once more", older_file(4), 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.content.empty()) {
            fs::remove(data_path());
        } else {
            write_file(s.content);
        }
        told();
        ui::app().advance(6000);
        EXPECT_EQ(said(kOlderFormat), s.told_older);
    }
    EXPECT_EQ(fakes_.dialogs->notices.size(), 3u);
}

// The monitor starts on an older file and says so; nobody answers the
// message. Meanwhile the file is converted and the appointment falls due:
// it rings at its due time, the message still open.
TEST_F(MonitorFile, AMessageLeftOpenHoldsBackNoAlarm) {
    write_file(older_file());
    edtest::backdate(data_path());
    int rang_while_open = -1;
    // The user converts the file (due 30 s later) and waits past the due time.
    auto while_the_message_waits = [&] {
        fakes_.clock->advance_ms(5000);
        edtest::Bytes b(154 * 367);
        b.text(66, "en", 66);
        b.i16(132, 365);
        const double due = alarms::adesso_ole() + 30.0 / 86400;
        b.f64(2 * 154 + 6, due);
        b.f64(2 * 154 + 14, due);
        b.i16(2 * 154 + 22, -1);
        b.text(2 * 154 + 28, "x", 120);
        write_file(b.b);
        EXPECT_EQ(alarms::esegui_conversione(alarms::Conversione::SorgenteB)
                      .rfind("Conversione eseguita", 0),
                  0u);
        if (fakes_.watch->watchers.count(data_path())) told();
        ui::app().advance(31000);
        rang_while_open = started_rizedez();
    };
    // A message that waits for its answer keeps its caller waiting meanwhile.
    fakes_.dialogs->while_open = [&](const std::string&) { while_the_message_waits(); };
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(said(kOlderFormat), 1);  // and never answered
    if (rang_while_open < 0) while_the_message_waits();
    EXPECT_EQ(rang_while_open, 1);
}

// A language or key-click choice the file cannot take (it is out of reach)
// changes the window and is told as not saved, with the file and the cause;
// the file stays as it was.
TEST_F(MonitorFile, AChoiceTheFileCannotTakeIsToldAsNotSaved) {
    write_file(current_file(3600));
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    ui::app().advance(250);
    const rt::Bytes before = file();
    const std::string p = data_path();
    rt::file_faults().unreadable = [p](const std::string& q) { return q == p; };
    f->c("tedesco").click();
    EXPECT_EQ(f->c("inserisci").caption(), "Wecker stellen");
    f->c("Check1").click();
    const std::string not_saved =
        "Die Wahl wurde nicht gespeichert: sie gilt nur f\u00FCr dieses "
        "Fenster.\n" +
        p + ": Fehler beim Ger\u00E4te-E/A";
    // One box for the one problem, beside none about the file.
    auto* box_choice = ui::app().loaded_form<mon::AvvisoScelta>();
    ASSERT_NE(box_choice, nullptr);
    EXPECT_TRUE(box_choice->visible());
    EXPECT_EQ(box_choice->testo_mostrato(), not_saved);
    EXPECT_EQ(box(), "");
    EXPECT_TRUE(fakes_.dialogs->notices.empty());
    rt::file_faults().unreadable = nullptr;
    EXPECT_EQ(file(), before);
}

}  // namespace
