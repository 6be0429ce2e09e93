#!/usr/bin/env bash
# Holds x86-64 and ARMv7 (under QEMU) equal: both builds describe the same photographs by the digests of their faces,
# points, categories and CPU-drawn pixels, and the two descriptions must match. Run it after the release and armv7
# tests (scripts/test.sh release, scripts/test.sh armv7), which build what it runs.
set -euo pipefail
cd "$(dirname "$0")/.."

for preset in release armv7; do
    ZEL_DIGEST_FILE=$PWD/build/$preset/digests.txt ctest --preset "$preset" -R '^engine\.SameEverywhere\.' >/dev/null
done
if ! diff build/release/digests.txt build/armv7/digests.txt; then
    echo "x86-64 and ARMv7 differ" >&2
    exit 1
fi
cat build/release/digests.txt
