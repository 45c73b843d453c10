#!/usr/bin/env bash
# Installs what is missing, builds everything (a compiler warning stops the
# build), checks that the folders look down only (scripts/check_layers.py, on
# both builds) and runs every test twice: a normal build (gcc), then one with
# clang and AddressSanitizer, UndefinedBehaviorSanitizer and
# float-cast-overflow; then fuzzes each reader of the programs' files for a
# few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# Both builds stop at a compiler warning.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANT_WERROR=ON >/dev/null
# The sanitizer build uses clang, so the project is known to build with both
# compilers. It also builds the fuzz targets (fuzz/), and its tests replay
# their seeds and crash reproducers.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVANT_SANITIZE=ON -DQUORVANT_FUZZ=ON \
    -DQUORVANT_BENCH=OFF -DQUORVANT_WERROR=ON -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
# No function in calc/, alarms/ or platform/ runs over 150 lines.
python3 scripts/check_function_length.py
cmake --build build -j "$jobs"
cmake --build build-asan -j "$jobs"
# The layers, in both configurations, judged on what each build made: the
# includes as the compiler reads them, the headers each object read (the
# build's dependency record), what each layer folder's library holds and uses,
# and what each layer probe (cmake/quorvant.cmake) holds and needs.
python3 scripts/check_layers.py --build build --build build-asan

# Each run of the tests has a temporary folder of its own (TMPDIR, open to all
# as /tmp is: some tests run the programs as an ordinary user); whatever a
# test leaves there is listed and fails the run, and the folder goes.
run_tests() {
    local build=$1
    shift
    local temp runtime rc=0
    temp=$(mktemp -d)
    chmod 1777 "$temp"
    # The session's runtime folder, as a desktop session gives one (the
    # window library otherwise makes one in the temporary folder).
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    TMPDIR="$temp" XDG_RUNTIME_DIR="$runtime" "$@" \
        ctest --test-dir "$build" --output-on-failure -j "$jobs" || rc=$?
    if [ -n "$(ls -A "$temp")" ]; then
        echo "the tests of $build left in the temporary folder:"
        ls -A "$temp"
        rc=1
    fi
    rm -rf "$temp" "$runtime"
    return $rc
}
run_tests build env
run_tests build-asan env ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1

# Each fuzz target runs a few seconds (QUORVANT_FUZZ_SECONDS, 5 by default)
# from its seeds, in a scratch copy; a crash or a sanitizer report fails.
# The scratch folder is in memory when the system has one: the targets whose
# readers work on the disk write thousands of files a second.
fuzz_seconds=${QUORVANT_FUZZ_SECONDS:-5}
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fuzz_one() {
    local t=$1
    mkdir -p "$scratch/$t"
    cp fuzz/corpus/"$t"/* "$scratch/$t/"
    if ! TMPDIR="$scratch" build-asan/fuzz/fuzz_"$t" -max_total_time="$fuzz_seconds" \
        -artifact_prefix="$scratch/$t-" -print_final_stats=1 "$scratch/$t" >"$scratch/$t.log" 2>&1; then
        tail -n 60 "$scratch/$t.log"
        echo "fuzz target $t failed; the input is in $scratch (add it to fuzz/crashes/$t/ once fixed)"
        return 1
    fi
    local lenti
    lenti=$(grep -o 'slow path runs: [0-9]*' "$scratch/$t.log" | grep -o '[0-9]*$' || true)
    echo "fuzz $t: $(grep -o 'number_of_executed_units: [0-9]*' "$scratch/$t.log" | grep -o '[0-9]*$') runs${lenti:+, $lenti on the slow path}"
}
failed=0
pids=()
for dir in fuzz/corpus/*/; do
    t=$(basename "$dir")
    fuzz_one "$t" &
    pids+=($!)
    if ((${#pids[@]} >= jobs)); then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
if ((failed)); then
    trap - EXIT
    exit 1
fi
