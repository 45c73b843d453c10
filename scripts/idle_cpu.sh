#!/usr/bin/env bash
# Measures the CPU that an idle Quorvant takes: starts the calculator on a
# fresh data folder, lets it settle, then reads its user and system time from
# /proc/<pid>/stat over a window (60 s by default) and prints the share of one
# core. Uses Xvfb when present (with openbox as window manager when that is
# installed, so a window can be minimized), else Qt's offscreen platform.
#   scripts/idle_cpu.sh [path/to/quorvant] [seconds] [prepare command] [state]
# The prepare command, when given, runs with the program's data folder as its
# last argument before the program starts, e.g.
#   scripts/idle_cpu.sh build/bin/Tempallo/Tempallo 60 "python3 scripts/appuntamento_avanti.py"
# The state, for the alarm monitor: "shown" (default), "hidden" (living as its
# icon) or "minimized". A minimized monitor counting down in its caption, the
# appointment three hours ahead:
#   scripts/idle_cpu.sh build/bin/Tempallo/Tempallo 60 \
#       "python3 scripts/appuntamento_avanti.py 3" minimized
# The program "reference" is a plain Qt window that ticks the monitor's three
# labels every 250 ms (scripts/idle_reference.cpp, built here),
# "reference-1s" the same window ticking once a second, "reference-title" the
# same window minimized with only its title counting down once a second,
# "bare" the same window with nothing ticking, the yardstick of a hidden
# monitor:
#   scripts/idle_cpu.sh reference 60
#   scripts/idle_cpu.sh reference-1s 60
#   scripts/idle_cpu.sh reference-title 60
#   scripts/idle_cpu.sh bare 60
# With IDLE_SYSCALLS=1 the window is measured under strace instead (its CPU
# figures then count the tracing too): the calls the program made in it, the
# fsyncs and renames first, then its wakes (the waits of its event loop) and
# its calls to the file watch.
# With IDLE_LINK=1 the data folder is a link to a folder beside it, as dotfile
# managers make it. IDLE_DURING, when given, is a shell command run at the
# start of the window with the data folder as $1: another program writing
# there, e.g. a hundred files written through a temporary file and a rename:
#   IDLE_SYSCALLS=1 IDLE_DURING='for i in $(seq 100); do echo $i >"$1/o.tmp";
#       chmod 600 "$1/o.tmp"; mv "$1/o.tmp" "$1/other.txt"; done' \
#       scripts/idle_cpu.sh build/bin/Tempallo/Tempallo 60 \
#       "python3 scripts/appuntamento_avanti.py 3" hidden
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/bin/quorvant}
window=${2:-60}
prepare=${3:-}
state=${4:-shown}
args=()
if [ "$exe" = reference ] || [ "$exe" = reference-1s ] || [ "$exe" = reference-title ] ||
    [ "$exe" = bare ]; then
    [ "$exe" = bare ] && args=(bare)
    [ "$exe" = reference-1s ] && args=(second)
    [ "$exe" = reference-title ] && args=(title)
    exe=build/idle_reference
    if [ ! -x "$exe" ] || [ scripts/idle_reference.cpp -nt "$exe" ]; then
        # shellcheck disable=SC2046
        g++ -std=c++17 -O2 -fPIC scripts/idle_reference.cpp -o "$exe" \
            $(pkg-config --cflags --libs Qt6Widgets)
    fi
fi
settle=5
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
if [ -n "${IDLE_LINK:-}" ]; then
    mkdir -p "$data/elsewhere"
    ln -s elsewhere "$data/quorvant"
fi
if [ -n "$prepare" ]; then
    # shellcheck disable=SC2086
    $prepare "$data/quorvant"
fi
mkdir -p "$data/quorvant"
case "$state" in
    hidden) echo 'Tempallo\posizione\IconTray=True' >>"$data/quorvant/store.txt" ;;
    minimized) echo 'Tempallo\posizione\Windowstate=1' >>"$data/quorvant/store.txt" ;;
esac

xvfb_pid=""
wm_pid=""
if command -v Xvfb >/dev/null; then
    display=${IDLE_DISPLAY:-:97}  # another number runs two measurements side by side
    Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display QT_QPA_PLATFORM=xcb
    sleep 1
    if command -v openbox >/dev/null; then
        openbox >/dev/null 2>&1 &
        wm_pid=$!
        sleep 1
    fi
else
    export QT_QPA_PLATFORM=offscreen
fi

XDG_DATA_HOME="$data" HOME="$data" "$exe" "${args[@]}" >/dev/null 2>&1 &
pid=$!
stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap 'stop; rm -rf "$data"' EXIT

# utime + stime in clock ticks: fields 14 and 15 of /proc/<pid>/stat, counted
# after the command name, which sits in parentheses and may hold spaces.
ticks() {
    local stat
    stat=$(<"/proc/$pid/stat")
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    echo $((${12} + ${13}))
}

# Time on the CPU in nanoseconds, all threads: the first field of each
# thread's schedstat. Finer than the clock ticks above, which count 10 ms steps.
run_ns() {
    local sum=0 f line
    for f in /proc/"$pid"/task/*/schedstat; do
        read -r line <"$f" || continue
        sum=$((sum + ${line%% *}))
    done
    echo "$sum"
}

sleep "$settle"
kill -0 "$pid" || { echo "$exe ended before the measurement" >&2; exit 1; }
trace=""
if [ -n "${IDLE_SYSCALLS:-}" ]; then
    trace="$data/syscalls.txt"
    strace -f -c -o "$trace" -p "$pid" 2>/dev/null &
    strace_pid=$!
    sleep 1  # attached
fi
start_ticks=$(ticks)
start_run=$(run_ns)
start_ns=$(date +%s%N)
if [ -n "${IDLE_DURING:-}" ]; then
    bash -c "$IDLE_DURING" idle_during "$data/quorvant"
fi
sleep "$window"
if [ -n "$trace" ]; then
    kill -INT "$strace_pid" 2>/dev/null || true
    wait "$strace_pid" 2>/dev/null || true
    echo "system calls in the window (strace -f -c):"
    for call in fsync fdatasync rename renameat renameat2 openat; do
        n=$(awk -v c="$call" '$NF == c { print $4 }' "$trace")
        echo "  $call: ${n:-0}"
    done
    echo "wakes (waits of the event loop) and calls to the file watch:"
    for call in poll ppoll epoll_wait select pselect6 inotify_add_watch inotify_rm_watch; do
        n=$(awk -v c="$call" '$NF == c { print $4 }' "$trace")
        echo "  $call: ${n:-0}"
    done
    cat "$trace"
fi
end_ticks=$(ticks)
end_run=$(run_ns)
end_ns=$(date +%s%N)
hz=$(getconf CLK_TCK)
awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v ns=$((end_ns - start_ns)) -v p="$QT_QPA_PLATFORM" \
    -v r=$((end_run - start_run)) \
    'BEGIN { s = t / hz; w = ns / 1e9;
             printf "idle CPU: %.3f s in %.1f s = %.3f %% of one core (%s)\n", s, w, 100 * s / w, p;
             printf "run time (schedstat, all threads): %.4f s = %.4f %% of one core\n",
                    r / 1e9, 100 * r / ns }'
