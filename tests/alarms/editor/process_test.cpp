// Writers in other processes: a writer killed in the middle of a write, and
// two writers at once, always leave one whole version of the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/services/real.h"
#include "tests/alarms/editor/editor_fixture.h"

namespace {

// A table whose every slot carries `mark`.
alarms::Tabella marked(int mark) {
    alarms::Tabella t;
    t.testata.numero_allarmi = 365;
    for (int s = 1; s <= 365; ++s) {
        alarms::Appuntamento& a = t.allarmi[s];
        a.scadenza = 40000 + s;
        a.attivo = -1;
        a.testo = "writer " + std::to_string(mark) + " slot " + std::to_string(s);
        a.intervallo = mark;
    }
    return t;
}

class Writers : public edtest::EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        svc::get().locks = svc::make_file_locks(fakes_.paths->program_folder());
        alarms::Tabella t = marked(0);
        ASSERT_TRUE(alarms::ordina_salva(t));
        for (int m : {0, 1, 2}) {
            alarms::Tabella v = marked(m);
            alarms::ordina(v);
            versions_.push_back(alarms::bytes_tabella(v));
        }
    }
    // The file is one of the versions, whole.
    void expect_whole() {
        rt::Bytes b = file();
        bool known = false;
        for (const rt::Bytes& v : versions_)
            known = known || b == v;
        EXPECT_TRUE(known) << "length " << b.size();
    }
    pid_t writer(int mark, int rounds) {
        pid_t pid = ::fork();
        if (pid == 0) {
            alarms::Tabella t = marked(mark);
            for (int i = 0; i < rounds; ++i)
                if (!alarms::ordina_salva(t)) ::_exit(2);
            ::_exit(0);
        }
        return pid;
    }
    std::vector<rt::Bytes> versions_;
};

TEST_F(Writers, AWriterKilledMidWriteLeavesAWholeFile) {
    for (int attempt = 0; attempt < 6; ++attempt) {
        pid_t pid = writer(1 + attempt % 2, 1000);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(15 + 7 * attempt));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        expect_whole();
        // The next writer is not kept out by a lock of the dead one.
        alarms::Tabella t = marked(0);
        ASSERT_TRUE(alarms::ordina_salva(t));
    }
}

TEST_F(Writers, TwoWritersAtOnceLeaveOneWholeVersion) {
    pid_t a = writer(1, 40);
    pid_t b = writer(2, 40);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int reads = 0;
    for (int running = 2; running > 0;) {
        expect_whole();
        ++reads;
        running = 0;
        for (pid_t p : {a, b})
            if (::waitpid(p, nullptr, WNOHANG) == 0) ++running;
    }
    int status = 0;
    ::waitpid(a, &status, 0);
    ::waitpid(b, &status, 0);
    expect_whole();
    EXPECT_GT(reads, 0);
}

}  // namespace
