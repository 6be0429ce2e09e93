#!/usr/bin/env bash
# Formats the C and C++ sources; with --check, only fails if one is not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=(-i)
if [[ ${1:-} == --check ]]; then mode=(--dry-run --Werror); fi
find . \( -name build -o -name .git \) -prune -o \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 -P4 -n40 clang-format-14 "${mode[@]}"
