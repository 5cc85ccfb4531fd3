#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build/test"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_WERROR=ON

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
cd "$build"

# The bridge, attachment and downloader tests run against a private MariaDB and lighttpd with
# php-cgi; they are stopped whatever happens to the tests.
services=$(mktemp -d "${TMPDIR:-/tmp}/qv-services.XXXXXX")
trap '"$root/scripts/services-stop.sh" "$services"; rm -rf "$services"' EXIT
"$root/scripts/services-start.sh" "$services"
# shellcheck source=/dev/null
source "$services/env"

ctest --output-on-failure -j"$(nproc)"
