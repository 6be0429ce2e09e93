#!/usr/bin/env bash
# Installs what is missing, then builds and tests a preset: release (the default), sanitize, thread or armv7.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}

scripts/packages.sh build test
if [[ $preset == armv7 ]]; then
    scripts/packages.sh armv7
    scripts/armv7-sysroot.sh
fi

cmake --preset "$preset" -DZEL_WERROR="${CI:-OFF}"
cmake --build --preset "$preset"
ctest --preset "$preset" --parallel "$(nproc)"
