#!/usr/bin/env bash
# Fails when a C++ file of src, tests or bench differs from what clang-format (.clang-format)
# makes of it; prints the places. Fix with: clang-format -i <file>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
find src tests bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror
