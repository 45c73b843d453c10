#!/usr/bin/env bash
# The delays of the suite's real runs: how long after its due time, or after
# the moment its condition was met (the folder opened, the file back), each
# alarm window mapped on the real X display. The real-program tests print
# them (lines "delay: ...") and judge only the order (never before the due
# time, nor while the file is out of reach), so that a loaded machine fails
# no right program; what the suite promises (a ring within a second or two of
# the due time or of the folder's opening) is measured here, over many runs.
#
#   bench/ritardi_reali.sh [BUILD] [ROUNDS] [REGEX]
#
# runs the ctest entries of BUILD (build) matching REGEX (the suite's real
# runs) ROUNDS times (10), 8 at a time as CI runs them, and tells for each
# kind of delay how many were measured, their median, 90th percentile and
# largest, and the load average meanwhile. Failed runs are counted and their
# logs kept.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-10}
regex=${3:-'RealRun|test_alarm_closed|test_alarm_folder'}
out=$(mktemp -d)
temp=$(mktemp -d)
runtime=$(mktemp -d)
chmod 1777 "$temp"
chmod 700 "$runtime"
trap 'rm -rf "$temp" "$runtime"' EXIT
failed=0
loads=()
for r in $(seq "$rounds"); do
    if ! TMPDIR="$temp" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=offscreen \
        ctest --test-dir "$build" -R "$regex" -j 8 -V >"$out/$r.log" 2>&1; then
        failed=$((failed + 1))
        echo "round $r: a test failed; its log: $out/$r.log"
    fi
    loads+=("$(cut -d' ' -f1 /proc/loadavg)")
done
echo "rounds: $rounds, failed: $failed, load average after each: ${loads[*]}"
cat "$out"/*.log | python3 -c '
import re, sys
kinds = {}
for line in sys.stdin:
    if "delay: " not in line:
        continue
    m = re.search(r"delay: .* (-?\d+\.\d+) s (after [a-z ]+)$", line.rstrip())
    if m:
        kinds.setdefault(m.group(2), []).append(float(m.group(1)))
for where, values in sorted(kinds.items()):
    values.sort()
    n = len(values)
    print(f"{where}: {n} measured, median {values[n // 2]:.2f} s, "
          f"90th percentile {values[min(n - 1, n * 9 // 10)]:.2f} s, largest {values[-1]:.2f} s")
'
if ((failed == 0)); then rm -rf "$out"; fi
