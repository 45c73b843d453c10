#pragma once
// What the tests of the suite's data share: fresh fakes rooted in an empty
// folder, the monitor's program file in place, a clock on a chosen day and
// hand-made bytes of appointment records.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

#include "alarms/model/appuntamento.h"
#include "alarms/model/archivio.h"
#include "alarms/model/date_ole.h"
#include "alarms/model/suite.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace edtest {

// Bytes at literal offsets, little-endian, as the file layout gives them.
struct Bytes {
    rt::Bytes b;
    explicit Bytes(std::size_t n = 0) : b(n, 0) {}
    void i16(std::size_t at, std::int16_t v) {
        b[at] = static_cast<std::uint8_t>(v & 0xFF);
        b[at + 1] = static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF);
    }
    void i32(std::size_t at, std::int32_t v) {
        for (int k = 0; k < 4; ++k)
            b[at + k] =
                static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
    }
    void f64(std::size_t at, double d) {
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int k = 0; k < 8; ++k)
            b[at + k] = static_cast<std::uint8_t>((u >> (8 * k)) & 0xFF);
    }
    // Windows-1252 bytes padded with spaces to `w`.
    void text(std::size_t at, const std::string& cp1252, std::size_t w) {
        for (std::size_t k = 0; k < w; ++k)
            b[at + k] = k < cp1252.size() ? static_cast<std::uint8_t>(cp1252[k]) : ' ';
    }
};

// An empty appointment record as a writer leaves it: numbers 0, every text
// field spaces.
inline void empty_slot(Bytes& f, std::size_t at) {
    f.text(at + 28, "", 120);
    for (std::size_t off : {154u, 406u, 658u, 908u})
        f.text(at + off, "", 250);
}

// Writes beyond `bytes` fail while this lives, as on a full disk (also for
// a user whose rights ignore read-only folders).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit l = old_;
        l.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

inline double seconds_of(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
    return (alarms::ole_da_data(y, m, d) - 25569.0) * 86400.0 + hh * 3600 + mm * 60 + ss;
}

// The file at `path` as one written an hour ago (no program is writing it
// any more).
inline void backdate(const std::string& path) {
    timeval t[2];
    ::gettimeofday(&t[0], nullptr);
    t[0].tv_sec -= 3600;
    t[1] = t[0];
    ASSERT_EQ(::utimes(path.c_str(), t), 0);
}

// A fresh data folder with the monitor's program file in it, the suite's
// variables at their start and the clock on a Monday at noon.
class ModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes_ = svc::install_fakes();
        ui::app().reset();
        alarms::reset_suite();
        set_now(2026, 3, 2, 12, 0, 0);  // a Monday
        rt::write_file_atomic(fakes_.paths->install_folder() + "/Tempallo", std::string("#!"));
    }
    void TearDown() override { ui::app().reset(); }

    void set_now(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0) {
        fakes_.clock->seconds = seconds_of(y, m, d, hh, mm, ss);
    }
    std::string data_path() const { return fakes_.paths->program_folder() + "/Tempallo.dat"; }
    std::string backup_path() const {
        return fakes_.paths->program_folder() + "/backup_di_Tempallo.dat";
    }
    rt::Bytes file() const {
        auto b = rt::read_file(data_path());
        return b ? *b : rt::Bytes{};
    }
    void write_file(const rt::Bytes& b) { ASSERT_TRUE(rt::write_file_atomic(data_path(), b)); }

    svc::Fakes fakes_;
};

}  // namespace edtest
