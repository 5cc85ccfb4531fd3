#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a higher layer, or includes Qt outside
# toolkit/qt/ and app/. The layers, lowest first, and what each may include:
#
#   platform (with platform/office)   platform
#   toolkit                           platform, toolkit
#   store                             platform, toolkit, store
#   components                        platform, toolkit, store, components
#   windows (login browser editor users windows)
#                                     all of the above and each other
#   toolkit/qt                        platform, toolkit, toolkit/qt, Qt
#   app                               everything, Qt
#
# Every header of ours is included by its folder ("store/Bridge.h"), so the folder names the layer.
# Usage: scripts/check-layers.sh [source-root]   (default: the repository's src/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
src=${1:-$root/src}

find "$src" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print0 |
    sort -z |
    xargs -0 awk -v src="$src/" '
    function layer_of(path) {
        if (path ~ /^toolkit\/qt\//) return "qt"
        if (path ~ /^(login|browser|editor|users|windows)\//) return "windows"
        if (path ~ /^platform\//) return "platform"
        n = split(path, part, "/")
        return n > 1 ? part[1] : ""
    }
    BEGIN {
        allowed["platform"] = " platform "
        allowed["toolkit"] = " platform toolkit "
        allowed["store"] = " platform toolkit store "
        allowed["components"] = " platform toolkit store components "
        allowed["windows"] = " platform toolkit store components windows "
        allowed["qt"] = " platform toolkit qt Qt "
        allowed["app"] = " platform toolkit store components windows qt app Qt "
        bad = 0
    }
    FNR == 1 {
        file = substr(FILENAME, length(src) + 1)
        own = layer_of(file)
    }
    /^[ \t]*#[ \t]*include[ \t]*[<"]/ {
        target = $0
        sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", target)
        sub(/[>"].*$/, "", target)
        if (target ~ /^Q[A-Za-z0-9]*(\/|$)/) {
            used = "Qt"
        } else {
            used = layer_of(target)
            # A system header (<string>, <sys/stat.h>, <libxml/tree.h>) names no layer of ours.
            if (used == "" || !(used in allowed)) next
        }
        if (!(own in allowed)) next
        if (index(allowed[own], " " used " ") == 0) {
            printf "%s:%d: %s may not include %s (%s)\n", file, FNR, own, target, used
            bad = 1
        }
    }
    END { exit bad }
    ' || {
        echo "check-layers: an include points above its layer (see docs/ARCHITECTURE.md)" >&2
        exit 1
    }
