#!/usr/bin/env bash
# Measures the processor time the real program spends opening a register of N records (default
# 1 000 000, ten fields: texts, a date, a time) as a user does it, on its local database under
# its own Xvfb: the Administrator logs in on the command line with no register open, and once
# the main window is idle the script picks the register in the "Switch table" menu; it counts
# the program's user and system time (all its threads, /proc/<pid>/stat) from just before the
# pick until the list shows the newest row selected and the program has been idle for a while.
# The yardstick, measured in the same run with the rounds alternating, is the least work that
# gives the same shown text: bench_open_register's bare SQLite loop (same query, hex decoding,
# dates and times written by hand, rows into a vector) run alone on the same database file
# (--yardstick-only), in processor time. Prints min/median/max of both and of the ratio
# program/yardstick of each round. Each round starts the program afresh, so every open is a
# first open, as after a login.
#
# Usage: bench/bench_program_open.sh [--display :N] [release build dir] [records] [rounds]
#   release build dir  default build/rel (quarndex, make_sample_register and
#                      bench_open_register built in it; the script builds nothing)
#   records, rounds    default 1000000 and 3
#   --display :N       the Xvfb display to start (or QV_BENCH_DISPLAY); default a free one
# Needs Xvfb, xdotool, ImageMagick (import, convert) and sqlite3.
set -euo pipefail

display=${QV_BENCH_DISPLAY:-}
positional=()
while (($#)); do
    case $1 in
    --display) display=${2:?--display needs a display such as :43}; shift 2 ;;
    --display=*) display=${1#--display=}; shift ;;
    -h | --help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) positional+=("$1"); shift ;;
    esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/rounds.sh
source "$root/bench/rounds.sh"
build=${positional[0]:-$root/build/rel}
records=${positional[1]:-1000000}
rounds=${positional[2]:-3}
build=$(cd "$build" && pwd)

app=$build/src/app/quarndex
maker=$build/tests/fixtures/make_sample_register
yardstick=$build/bench/bench_open_register
for tool in "$app" "$maker" "$yardstick"; do
    [[ -x $tool ]] || { echo "missing $tool: build the Release tree first" >&2; exit 1; }
done
for tool in Xvfb xdotool import convert sqlite3; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

table=BenchOpen
# The Administrator's password digest on a fresh database (password 604173), as the login's
# command line takes it.
digest=$(printf %s 604173 | md5sum | cut -d' ' -f1)
ticks_per_second=$(getconf CLK_TCK)
quiet_ms=500     # idle this long means done
timeout_s=300    # for any one wait

work=$(mktemp -d "${TMPDIR:-/tmp}/qv-bench-program-open.XXXXXX")
xvfb_pid='' app_pid=''
stop() { # pid: ends a process this script started and waits for it
    [[ -n $1 ]] && kill -0 "$1" 2>/dev/null || return 0
    kill "$1" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
cleanup() {
    stop "$app_pid"
    stop "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
fail() {
    echo "$1" >&2
    if [[ -n ${DISPLAY:-} ]] && import -display "$DISPLAY" -window root "$work/failure.png" 2>/dev/null; then
        cp "$work/failure.png" "$build/bench_program_open-failure.png"
        echo "the screen then: $build/bench_program_open-failure.png" >&2
    fi
    exit 1
}

data=$work/xdg/Quarndex
db=$data/database.db
echo "making a register of $records records..."
XDG_DATA_HOME=$work/xdg "$maker" --data "$data" --records "$records" --table "$table" >/dev/null

# The display: the caller's, or one Xvfb finds free itself.
if [[ -n $display ]]; then
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
else
    exec {display_fd}<> <(:)
    Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 20 -u "$display_fd" number || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    display=:$number
fi
export DISPLAY=$display
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb on $display did not start: $(cat "$work/xvfb.log")"

# Everything below that can fail runs in this shell, never in a $(...) subshell, so that a
# failure ends the script and its cleanup sees every process started.
now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }
# The program's processor time into `ticks`, in clock ticks, user and system, all threads.
read_ticks() {
    local line
    read -r line <"/proc/$app_pid/stat" 2>/dev/null || fail "the program has ended"
    line=${line##*) }
    # shellcheck disable=SC2086
    set -- $line
    ticks=$((${12} + ${13}))
}
# Waits until the program's processor time has not moved for quiet_ms.
wait_idle() {
    local last since start
    read_ticks
    last=$ticks since=$(now_ms) start=$since
    while :; do
        sleep 0.02
        read_ticks
        if ((ticks != last)); then
            last=$ticks since=$(now_ms)
        elif (($(now_ms) - since >= quiet_ms)); then
            return 0
        fi
        (($(now_ms) - start < timeout_s * 1000)) || fail "the program never went idle"
    done
}
# Whether the list shows its rows: the newest row is selected, drawn in pure blue across the
# list, which nothing else on the screen is (the web link is a few hundred pixels of it).
shows_rows() {
    import -window root "$work/screen.png"
    local blue
    blue=$(convert "$work/screen.png" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' \
        -colorspace gray -format '%[fx:round(mean*w*h)]' info:)
    ((blue > 5000))
}

# One open in a fresh program, its processor seconds into `program_seconds`.
program_round() {
    # The login then opens no register: the open measured is the one the user picks.
    sqlite3 "$db" "UPDATE ZDatabase_User SET X=''"
    env -u QUARNDEX_DRIVES HOME="$work/home" XDG_DATA_HOME="$work/xdg" \
        XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
        XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb \
        "$app" Administrator "$digest" >>"$work/program.log" 2>&1 &
    app_pid=$!
    local window
    window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Quarndex Vantrel$' | head -1)
    [[ -n $window ]] || fail "the main window did not show: $(tail -5 "$work/program.log")"
    wait_idle
    ! shows_rows || fail "the list shows rows before the open"
    # "Switch table" (the button's middle), then the menu's first item, the register.
    xdotool mousemove --window "$window" 52 96 click 1
    local waited
    for waited in $(seq 100); do
        # The menu is a window of its own beside the main window.
        xdotool search --onlyvisible --classname . | grep -vx "$window" >/dev/null && break
        ((waited < 100)) || fail "the Switch table menu did not open"
        sleep 0.1
    done
    wait_idle
    xdotool key Down
    wait_idle
    read_ticks
    local before=$ticks start
    xdotool key Return
    start=$(now_ms)
    until wait_idle && shows_rows; do
        (($(now_ms) - start < timeout_s * 1000)) || fail "the list never showed its rows"
    done
    wait_idle
    read_ticks
    program_seconds=$(awk -v t=$((ticks - before)) -v hz="$ticks_per_second" \
        'BEGIN {printf "%.3f", t / hz}')
    stop "$app_pid"
    app_pid=''
}

# One run of the yardstick, its processor seconds into `yard_seconds` once its rows are checked.
yardstick_round() {
    local rows=''
    "$yardstick" --yardstick-only "$db" "$table" >"$work/yardstick.out" ||
        fail "the yardstick did not run"
    read -r yard_seconds rows <"$work/yardstick.out"
    ((rows == records)) || fail "the yardstick made $rows rows, not $records"
}

# Both read the file from the page cache.
cat "$db" >/dev/null
yardstick_round
program_times=() yard_times=()
for round in $(seq "$rounds"); do
    yardstick_round
    program_round
    yard_times+=("$yard_seconds")
    program_times+=("$program_seconds")
    echo "round $round: program $program_seconds s, yardstick $yard_seconds s"
done

echo "records: $records x 10 fields, $rounds rounds, processor time (min/median/max), display $display"
echo "program open   s: $(rounds_stats "${program_times[@]}")"
echo "yardstick      s: $(rounds_stats "${yard_times[@]}")"
ratios=$(rounds_ratios "$(printf '%s\n' "${program_times[@]}")" "$(printf '%s\n' "${yard_times[@]}")")
echo "ratio program/yardstick (min/median/max): $ratios (target 1.2)"
