#!/usr/bin/env bash
# Measures the processor time the real program spends opening a register of N records (default
# 1 000 000, ten fields: texts, a date, a time) as a user does it, on its local database under
# its own Xvfb: the Administrator logs in on the command line with no register open, and once
# the main window spends no processor time (the login's five-second timer has ended) the script
# picks the register in the "Switch table" menu; it counts
# the program's processor time (all its threads as the scheduler counts them,
# /proc/<pid>/task/*/schedstat) from just before the pick until the list shows the newest row
# selected and the program has been idle for a while.
# The yardstick, measured in the same run with the rounds alternating, is the least-work list
# (bench/least_work_list.c): the same query with the SQLite C API, every text decoded into one
# growing arena with one end offset per field, dates and times checked and written as shown, the
# ID kept as a number and the first screenful converted for painting, run alone on the same
# database file, in processor time. Prints min/median/max of both and of the ratio
# program/yardstick of each round, each time less the same one's on a register of 30 records.
# Each round starts the program afresh, so every open is a first open, as after a login.
#
# With --instructions it counts instructions instead, with valgrind's callgrind, which the
# machine's load does not move: one round of each, the program's from its start to its end once
# the list shows the register picked; each count is the whole process's, less the same
# process's on a register of 30 records (the start-up). The program's profiles stay in
# <build dir>/bench_program_open{,-start-up}.callgrind.
#
# Usage: bench/bench_program_open.sh [--display :N] [--instructions] [build dir] [records] [rounds]
#   build dir          default build/bench, a Release tree (quarndex, make_sample_register,
#                      least_work_list built in it; the script builds nothing):
#                        cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
#                            -DQV_BUILD_TESTS=OFF
#                        cmake --build build/bench --target quarndex make_sample_register \
#                            least_work_list
#   records, rounds    default 1000000 and 5
#   --display :N       the Xvfb display to start (or QV_BENCH_DISPLAY); default a free one
# Needs Xvfb, xdotool, ImageMagick (import, convert) and sqlite3; valgrind for --instructions.
set -euo pipefail

display=${QV_BENCH_DISPLAY:-}
instructions=''
positional=()
while (($#)); do
    case $1 in
    --display) display=${2:?--display needs a display such as :43}; shift 2 ;;
    --display=*) display=${1#--display=}; shift ;;
    --instructions) instructions=1; shift ;;
    -h | --help) sed -n '2,/^set -e/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) positional+=("$1"); shift ;;
    esac
done
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/rounds.sh
source "$root/bench/rounds.sh"
build=${positional[0]:-$root/build/bench}
records=${positional[1]:-1000000}
rounds=${positional[2]:-5}
if [ ! -d "$build" ]; then
    echo "bench_program_open: no build folder $build; make it as CONTRIBUTING.md's Benchmark section says" >&2
    exit 1
fi
build=$(cd "$build" && pwd)

app=$build/src/app/quarndex
maker=$build/tests/fixtures/make_sample_register
yardstick=$build/bench/least_work_list
for tool in "$app" "$maker" "$yardstick"; do
    [[ -x $tool ]] || { echo "missing $tool: build the Release tree first" >&2; exit 1; }
done
for tool in Xvfb xdotool import convert sqlite3 ${instructions:+valgrind}; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

table=BenchOpen
# The Administrator's password digest on a fresh database (password 604173), as the login's
# command line takes it.
digest=$(printf %s 604173 | md5sum | cut -d' ' -f1)
quiet_ms=500     # idle this long means done
timeout_s=300    # for any one wait
stop_patience=50 # tenths of a second a process is given to end
launcher=()      # what the program runs under

work=$(mktemp -d "${TMPDIR:-/tmp}/qv-bench-program-open.XXXXXX")
xvfb_pid='' app_pid=''
stop() { # pid: ends a process this script started and waits for it
    [[ -n $1 ]] && kill -0 "$1" 2>/dev/null || return 0
    kill "$1" 2>/dev/null || true
    for _ in $(seq "$stop_patience"); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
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
# The start-up's register, for the instruction counts.
small_records=30
small_db=$work/small/xdg/Quarndex/database.db
XDG_DATA_HOME=$work/small/xdg "$maker" --data "$work/small/xdg/Quarndex" \
    --records "$small_records" --table "$table" >/dev/null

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
# The program's processor time into `ticks`, in clock ticks, user and system, all threads: enough
# to tell whether it is idle.
read_ticks() {
    local line
    read -r line <"/proc/$app_pid/stat" 2>/dev/null || fail "the program has ended"
    line=${line##*) }
    # shellcheck disable=SC2086
    set -- $line
    ticks=$((${12} + ${13}))
}
# The program's processor time into `cpu_ns`, in nanoseconds, every thread's time on a
# processor as the scheduler counts it: the clock ticks above come in hundredths of a second,
# too coarse for an open of 100 000 records.
read_cpu_ns() {
    local stat total=0 first
    for stat in /proc/"$app_pid"/task/*/schedstat; do
        read -r first _ <"$stat" 2>/dev/null || continue
        total=$((total + first))
    done
    ((total > 0)) || fail "the program has ended"
    cpu_ns=$total
}
# Waits until `reader` (read_ticks or read_cpu_ns) leaves the variable it sets unchanged for
# quiet_ms; `state` names what the program never reached otherwise.
wait_unchanged() {
    local reader=$1 variable=$2 state=$3 last since start
    "$reader"
    last=${!variable} since=$(now_ms) start=$since
    while :; do
        sleep 0.02
        "$reader"
        if ((${!variable} != last)); then
            last=${!variable} since=$(now_ms)
        elif (($(now_ms) - since >= quiet_ms)); then
            return 0
        fi
        (($(now_ms) - start < timeout_s * 1000)) || fail "the program never went $state"
    done
}
# Waits until the program's processor time has not moved for quiet_ms, in clock ticks.
wait_idle() { wait_unchanged read_ticks ticks idle; }
# Waits until the program has spent no processor time at all for quiet_ms. After the login the
# main window hides the login window every 10 ms for five seconds, a few milliseconds of
# processor time a second that no open needs: the open is measured once it has ended.
wait_quiet() { wait_unchanged read_cpu_ns cpu_ns quiet; }
# Whether the list shows its rows: the newest row is selected, drawn in pure blue across the
# list, which nothing else on the screen is (the web link is a few hundred pixels of it).
shows_rows() {
    import -window root "$work/screen.png"
    local blue
    blue=$(convert "$work/screen.png" -fill black +opaque '#0000FF' -fill white -opaque '#0000FF' \
        -colorspace gray -format '%[fx:round(mean*w*h)]' info:)
    ((blue > 5000))
}

# One open in a fresh program, its processor seconds into `program_seconds`: on the register of
# the data folder under `home` (default the work folder).
program_round() {
    local home=${1:-$work}
    # The login then opens no register: the open measured is the one the user picks.
    sqlite3 "$home/xdg/Quarndex/database.db" "UPDATE ZDatabase_User SET X=''"
    env -u QUARNDEX_DRIVES HOME="$home/home" XDG_DATA_HOME="$home/xdg" \
        XDG_CONFIG_HOME="$home/home/.config" XDG_CACHE_HOME="$home/home/.cache" \
        XDG_RUNTIME_DIR="$work/run" QT_QPA_PLATFORM=xcb \
        "${launcher[@]}" "$app" Administrator "$digest" >>"$work/program.log" 2>&1 &
    app_pid=$!
    local window
    window=$(timeout "$timeout_s" xdotool search --sync --onlyvisible --name '^Quarndex Vantrel$' |
        head -1)
    [[ -n $window ]] || fail "the main window did not show: $(tail -5 "$work/program.log")"
    wait_quiet
    ! shows_rows || fail "the list shows rows before the open"
    # "Switch table" (the button's middle), then the menu's first item, the register.
    xdotool mousemove --window "$window" 52 96 click 1
    local asked
    asked=$(now_ms)
    # The menu is a window of its own beside the main window.
    until xdotool search --onlyvisible --classname . | grep -vx "$window" >/dev/null; do
        (($(now_ms) - asked < timeout_s * 100)) || fail "the Switch table menu did not open"
        sleep 0.1
    done
    wait_idle
    xdotool key Down
    wait_idle
    read_cpu_ns
    local before=$cpu_ns start
    xdotool key Return
    start=$(now_ms)
    until wait_idle && shows_rows; do
        (($(now_ms) - start < timeout_s * 1000)) || fail "the list never showed its rows"
    done
    wait_idle
    read_cpu_ns
    program_seconds=$(awk -v t=$((cpu_ns - before)) 'BEGIN {printf "%.4f", t / 1e9}')
    stop "$app_pid"
    app_pid=''
}

# One run of the yardstick, its processor seconds into `yard_seconds` once its rows are checked.
# On `database` (default the register's) of `count` records (default records).
yardstick_round() {
    local rows=''
    "$yardstick" "${1:-$db}" "$table" >"$work/yardstick.out" ||
        fail "the yardstick did not run"
    read -r yard_seconds rows _ <"$work/yardstick.out"
    ((rows == ${2:-$records})) || fail "the yardstick made $rows rows, not ${2:-$records}"
}

# The instructions of a whole round of the program under callgrind, from its start to its end
# once the list shows the register picked, into `program_ir`.
program_instructions() {
    local out=$work/program.callgrind
    rm -f "$out"
    launcher=(valgrind --tool=callgrind --callgrind-out-file="$out")
    program_round "$1"
    launcher=()
    program_ir=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
    [[ -n $program_ir ]] || fail "callgrind wrote no counts: $(tail -5 "$work/program.log")"
}

# The instructions of a whole run of the least-work list on `database`, into `yard_ir`.
yardstick_instructions() {
    local out=$work/yardstick.callgrind
    valgrind --tool=callgrind --callgrind-out-file="$out" "$yardstick" "$1" "$table" \
        >"$work/yardstick.out" 2>>"$work/yardstick.log" || fail "the yardstick did not run"
    yard_ir=$(awk '/^(summary|totals):/ {print $2; exit}' "$out")
}

if [[ -n $instructions ]]; then
    quiet_ms=3000 # valgrind pauses longer than the program does
    timeout_s=1800
    stop_patience=3000 # callgrind writes its counts as the program ends
    program_instructions "$work/small"
    small_program=$program_ir
    cp "$work/program.callgrind" "$build/bench_program_open-start-up.callgrind"
    program_instructions "$work"
    large_program=$program_ir
    # Kept for callgrind_annotate.
    cp "$work/program.callgrind" "$build/bench_program_open.callgrind"
    yardstick_instructions "$small_db"
    small_yard=$yard_ir
    yardstick_instructions "$db"
    large_yard=$yard_ir
    program_ir=$((large_program - small_program))
    yard_ir=$((large_yard - small_yard))
    echo "records: $records x 10 fields, instructions (callgrind), less those on $small_records records"
    echo "program open   $program_ir ($large_program - $small_program)"
    echo "yardstick      $yard_ir ($large_yard - $small_yard)"
    awk -v p="$program_ir" -v y="$yard_ir" \
        'BEGIN {printf "ratio program/yardstick: %.2f (target 1.2)\n", p / y}'
    exit 0
fi

# Both read the files from the page cache.
cat "$db" "$small_db" >/dev/null
yardstick_round
# Each round also opens the register of 30 records with each, and each figure is the open of
# the register less that one: what opening any register costs (the menu, the repaint) is left
# out, as the start-up is from the instruction counts.
less() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f", a - b}'; }
program_times=() yard_times=()
for round in $(seq "$rounds"); do
    yardstick_round "$small_db" "$small_records"
    small_yard=$yard_seconds
    program_round "$work/small"
    small_program=$program_seconds
    yardstick_round
    program_round
    yard_times+=("$(less "$yard_seconds" "$small_yard")")
    program_times+=("$(less "$program_seconds" "$small_program")")
    echo "round $round: program $program_seconds s less $small_program s," \
        "yardstick $yard_seconds s less $small_yard s"
done

echo "records: $records x 10 fields, $rounds rounds, processor time (min/median/max) less the" \
    "open of $small_records records, display $display"
echo "program open   s: $(rounds_stats "${program_times[@]}")"
echo "yardstick      s: $(rounds_stats "${yard_times[@]}")"
ratios=$(rounds_ratios "$(printf '%s\n' "${program_times[@]}")" "$(printf '%s\n' "${yard_times[@]}")")
echo "ratio program/yardstick (min/median/max): $ratios (target 1.2)"
