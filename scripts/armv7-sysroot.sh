#!/usr/bin/env bash
# Unpacks Debian's armhf EGL, GLES and Mesa into build/armv7-sysroot, leaving the system's packages alone.
set -euo pipefail
cd "$(dirname "$0")/.."

sysroot=$PWD/build/armv7-sysroot
[[ -e $sysroot/complete ]] && exit 0

state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$sysroot"
touch "$state/status"
apt=(apt-get -qq -o APT::Architecture=armhf -o APT::Architectures=armhf -o APT::Sandbox::User="$(id -un)"
     -o Dir::State::Lists="$state/lists" -o Dir::State::status="$state/status" -o Dir::Cache="$state/cache")
"${apt[@]}" update
"${apt[@]}" install -y --download-only --no-install-recommends \
    libegl1 libegl-mesa0 libgles2 libgl1-mesa-dri libegl-dev libgles-dev libstdc++6
for package in "$state"/cache/archives/*.deb; do dpkg -x "$package" "$sysroot"; done
touch "$sysroot/complete"
