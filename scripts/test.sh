#!/usr/bin/env bash
# Installs what is missing, checks the format, builds everything with the sanitizers and runs
# every test, then runs the tests of the code with threads again under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Seconds, and no build needed: a file clang-format would change fails the run first.
"$root/scripts/format-check.sh"
# No build needed either: an include of a higher layer, or of Qt outside its two folders, fails.
"$root/scripts/check-layers.sh"

build="$root/build/test"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_WERROR=ON
# ThreadSanitizer cannot share a build with AddressSanitizer: a second tree holds the tests of
# the download workers, the serial port's thread and the windows that use them.
tsan="$root/build/tsan"
tsan_labels='^(components|platform|windows)$'
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_TSAN=ON -DQV_WERROR=ON \
    -DQV_BUILD_GUI=OFF -DQV_BUILD_BENCH=OFF -DQV_TEST_TIMEOUT=300 >/dev/null
cmake --build "$tsan" -j"$(nproc)" --target test_components test_platform test_windows

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# The bridge, attachment and downloader tests run against a private MariaDB and lighttpd with
# php-cgi; they are stopped whatever happens to the tests.
services=$(mktemp -d "${TMPDIR:-/tmp}/qv-services.XXXXXX")
trap '"$root/scripts/services-stop.sh" "$services"; rm -rf "$services"' EXIT
"$root/scripts/services-start.sh" "$services"
# shellcheck source=/dev/null
source "$services/env"

status=0
(cd "$build" && ctest --output-on-failure -j"$(nproc)") || status=$?
(cd "$tsan" && ctest --output-on-failure -j"$(nproc)" -L "$tsan_labels") || status=$?
exit "$status"
