#!/usr/bin/env bash
# Makes a sample register with generated records so that the program can be tried with data.
# Usage: scripts/make-sample-register.sh [--data <folder> | --bridge <url>] [--table <TN>]
#                                        [--name <display name>] [--records <N>] [--fields <F>]
#                                        [--attachment]
# Without --data or --bridge the register goes into the data folder the program picks.
# Builds the tool in build/sample (Release) first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/sample"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" --target make_sample_register >/dev/null
exec "$dir/tests/fixtures/make_sample_register" "$@"
