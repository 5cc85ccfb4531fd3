#!/usr/bin/env bash
# Stops the services that scripts/services-start.sh <state-dir> started, by their process ids.
# Safe to run when the start failed half-way or the services are already gone.
set -uo pipefail
state=${1:?state directory}

# Ends one process (and the workers it forked: lighttpd's php-cgi) by id, then waits for it
# to be gone.
stop_pid_file() {
    local file=$1
    [ -f "$file" ] || return 0
    local pid children
    pid=$(cat "$file")
    children=$(ps -o pid= --ppid "$pid" 2>/dev/null || true)
    kill -TERM "$pid" $children 2>/dev/null || true
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    for child in $children; do
        kill -KILL "$child" 2>/dev/null || true
    done
    rm -f "$file"
}

stop_pid_file "$state/lighttpd.pid"
stop_pid_file "$state/mariadbd.pid"
