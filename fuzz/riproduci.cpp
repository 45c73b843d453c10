// The driver of a fuzz target outside a fuzzing build: runs the target once
// on every file named, and on every file of every folder named (options
// beginning with "-" are skipped, so the command line of a fuzzing build
// serves as well). A crash or a sanitizer report ends the process.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void esegui(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(b.data()), b.size());
}

}  // namespace

int main(int argc, char** argv) {
    int eseguiti = 0;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::directory_iterator(p)) {
                if (!e.is_regular_file()) continue;
                esegui(e.path());
                ++eseguiti;
            }
        } else if (std::filesystem::exists(p)) {
            esegui(p);
            ++eseguiti;
        }
    }
    std::printf("%d inputs run\n", eseguiti);
    return 0;
}
