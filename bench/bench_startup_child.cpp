// Start-up as a user meets it: a fresh process each time, from its start to
// its first window shown and painted. The calculator (told to end there by
// QUORVANT_EXIT_WHEN_SHOWN) is measured against a plain Qt window with 40
// buttons and a fixed-font label; the side-by-side benchmark starts the two
// by turns, so that a load on the machine weighs on both alike, and reports
// the ratio of their times.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A data folder of the children's own, removed when the benchmark ends.
struct DataFolder {
    std::string path;
    DataFolder() {
        std::string dir = std::filesystem::temp_directory_path() / "quorvant_bench_XXXXXX";
        if (mkdtemp(dir.data())) path = dir;
    }
    ~DataFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// The environment of the children: the offscreen platform unless one is
// set, and their own data and cache folders.
std::vector<std::string> child_environment() {
    static const DataFolder folder;
    const std::string& data = folder.path;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        if (kv.rfind("XDG_DATA_HOME=", 0) == 0 || kv.rfind("XDG_CACHE_HOME=", 0) == 0 ||
            kv.rfind("QUORVANT_EXIT_WHEN_SHOWN=", 0) == 0)
            continue;
        env.push_back(kv);
    }
    if (!std::getenv("QT_QPA_PLATFORM")) env.emplace_back("QT_QPA_PLATFORM=offscreen");
    if (!data.empty()) {
        env.push_back("XDG_DATA_HOME=" + data);
        env.push_back("XDG_CACHE_HOME=" + data + "/cache");
    }
    env.emplace_back("QUORVANT_EXIT_WHEN_SHOWN=1");
    return env;
}

// Seconds from the spawn of `program` to its end; negative when it could
// not run or ended badly.
double run_once(const char* program) {
    static const std::vector<std::string> env_text = child_environment();
    std::vector<char*> envp;
    for (const std::string& kv : env_text)
        envp.push_back(const_cast<char*>(kv.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto start = std::chrono::steady_clock::now();
    // The children's messages would only clutter the report.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(end - start).count();
}

void run_alone(benchmark::State& state, const char* program) {
    for (auto _ : state) {
        const double t = run_once(program);
        if (t < 0) {
            state.SkipWithError("the program did not start and end cleanly");
            return;
        }
        state.SetIterationTime(t);
    }
}

void BM_FirstWindowQuorvant(benchmark::State& state) {
    run_alone(state, QUORVANT_PROGRAM);
}
BENCHMARK(BM_FirstWindowQuorvant)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstWindowPlainQt(benchmark::State& state) {
    run_alone(state, PLAIN_WINDOW_PROGRAM);
}
BENCHMARK(BM_FirstWindowPlainQt)->UseManualTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Both programs by turns; the time per iteration is the calculator's, and
// the counters give both medians and their ratio (a run slowed by the
// machine's other work weighs less on a median than on a mean).
void BM_FirstWindowSideBySide(benchmark::State& state) {
    std::vector<double> plain, quorvant;
    for (auto _ : state) {
        const double p = run_once(PLAIN_WINDOW_PROGRAM);
        const double q = run_once(QUORVANT_PROGRAM);
        if (p < 0 || q < 0) {
            state.SkipWithError("a program did not start and end cleanly");
            return;
        }
        plain.push_back(p);
        quorvant.push_back(q);
        state.SetIterationTime(q);
    }
    if (!plain.empty() && median(plain) > 0) {
        state.counters["plain_ms"] = 1000 * median(plain);
        state.counters["quorvant_ms"] = 1000 * median(quorvant);
        state.counters["ratio"] = median(quorvant) / median(plain);
    }
}
BENCHMARK(BM_FirstWindowSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
