// Tells a fuzz target whether libFuzzer is fuzzing or replaying given inputs:
// it replays with -runs=0 and when an input named is a file, not a folder.
#include <filesystem>
#include <string_view>

#include "fuzz/comune.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    bool fuzzing = true;
    for (int i = 1; i < *argc; ++i) {
        const std::string_view a = (*argv)[i];
        if (a == "-runs=0") fuzzing = false;
        std::error_code e;
        if (!a.empty() && a[0] != '-' && !std::filesystem::is_directory(a, e)) fuzzing = false;
    }
    fuzz::in_fuzzing() = fuzzing;
    return 0;
}
