#!/usr/bin/env bash
# Installs what is missing, builds the example and writes demo.png: a photograph before and after.
# Usage: scripts/demo.sh [picture [options of beautify...]]
set -euo pipefail
root=$(realpath "$(dirname "$0")/..")
picture=${1:-/usr/lib/python3/dist-packages/imageio/resources/images/astronaut.png}

(
    cd "$root"
    scripts/packages.sh build test
    cmake --preset release >/dev/null
    cmake --build --preset release --target beautify
)
"$root/build/release/examples/beautify" --faces --compare "$picture" "$root/demo.png" "${@:2}"
echo "Wrote $root/demo.png"
