#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the local SQLite backend.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF
exec "$root/build/release/src/app/quarndex" "$@"
