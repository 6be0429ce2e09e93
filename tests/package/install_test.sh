#!/usr/bin/env bash
# Installs a build, and uses the installed copy from C99 through pkg-config and through the CMake package.
set -euo pipefail
build=$1
here=$(dirname "$(realpath "$0")")
root=$here/../..
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix"
PKG_CONFIG_PATH=$(dirname "$(find "$work/prefix" -name zel-engine.pc)")
export PKG_CONFIG_PATH
libdir=$(pkg-config --variable=libdir zel-engine)
tuning=$(pkg-config --variable=tuning zel-engine)

echo "The library exports what its header declares, and nothing else"
diff <(nm -D --defined-only --format=just-symbols "$libdir/libQZZelEngineHAL.so" | sort) \
    <(sed -nE 's/^ZEL_API .*[ *](\w+)\(.*/\1/p' "$root/include/zel/zel.h" | sort)

echo "The README shows the caller that is built here"
diff <(sed -n '/^```c$/,/^```$/{/^```/d;p}' "$root/README.md") "$root/examples/smooth_skin.c"

# shellcheck disable=SC2046
cc -std=c99 -pedantic -Wall -Werror "$here/caller/main.c" "$root/examples/smooth_skin.c" \
    $(pkg-config --cflags --libs zel-engine) -o "$work/caller"
LD_LIBRARY_PATH=$libdir "$work/caller" "$tuning"

cmake -S "$here/caller" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix"
cmake --build "$work/build"
"$work/build/caller" "$tuning" | grep -F "ZelEngine v.7.3.0.2"
