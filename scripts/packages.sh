#!/usr/bin/env bash
# Installs the Debian packages that are missing for the named groups, such as: scripts/packages.sh build test
set -euo pipefail

declare -A groups=(
    [build]="g++ cmake ninja-build librapidxml-dev libegl-dev libgles-dev libhwy-dev libegl-mesa0 libgl1-mesa-dri
             libcli11-dev libstb-dev"
    [test]="libgtest-dev glslang-tools python3-imageio python-matplotlib-data pkg-config"
    [ci]="clang-format-14 clang-14 libclang-rt-14-dev"
    [armv7]="g++-arm-linux-gnueabihf qemu-user googletest"
    [training]="libeigen3-dev libopenblas-dev"
    [classifier-training]="python3-torch python3-numpy python3-pil"
    [fuzz]="clang-14 libclang-rt-14-dev"
    [bench]="libbenchmark-dev"
    [yardsticks]="libdlib-dev libopencv-imgproc-dev"
    [reports]="ffmpeg"
)

missing=()
for group in "$@"; do
    for package in ${groups[$group]:?unknown group}; do
        if [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) != installed ]]; then
            missing+=("$package")
        fi
    done
done
((${#missing[@]})) || exit 0

echo "Installing ${missing[*]}"
as_root=(env DEBIAN_FRONTEND=noninteractive)
((EUID == 0)) || as_root=(sudo "${as_root[@]}")
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
