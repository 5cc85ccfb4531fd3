# shellcheck shell=bash
# Sourced by the shell benchmarks: the figures of several rounds.

# min/median/max of the given times.
rounds_stats() {
    printf '%s\n' "$@" | sort -g |
        awk '{a[NR]=$1} END {printf "%.3f/%.3f/%.3f", a[1], a[int((NR+1)/2)], a[NR]}'
}

# min/median/max of the ratios of two lists of times (one per line), round by round.
rounds_ratios() {
    paste <(printf '%s\n' "$1") <(printf '%s\n' "$2") |
        awk '{r[NR]=$1/$2} END {n=asort(r); printf "%.2f/%.2f/%.2f", r[1], r[int((n+1)/2)], r[n]}'
}
