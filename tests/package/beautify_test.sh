#!/usr/bin/env bash
# The example as its user meets it: a picture, a video, and bad input.
set -euo pipefail
beautify=$1
photograph=/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$beautify" --plain --cpu "$photograph" plain.png
"$beautify" --faces "$photograph" out.png | grep '^face'
cmp -s plain.png out.png && exit 1

{
    echo "YUV4MPEG2 W128 H96 F30:1 C420jpeg"
    for _ in 1 2 3 4; do
        echo FRAME
        head -c $((128 * 96 * 3 / 2)) "$photograph"
    done
} >in.y4m
"$beautify" --plain in.y4m out.y4m
cmp in.y4m out.y4m

# One line, a failing exit, the earlier output whole and no file left behind.
refuses() {
    local before
    before=$(sha1sum ./*)
    message=$("$beautify" "$@" 2>&1) && exit 1
    echo "$message"
    [[ $message == beautify:* && $(wc -l <<<"$message") == 1 && $(sha1sum ./*) == "$before" ]]
    [[ -z $(find . -name '.?*') ]]
}
head -c 30000 in.y4m >cut.y4m
echo "no picture" >text.png
refuses cut.y4m out.y4m
refuses text.png out.png
refuses missing.jpg out.png
refuses "$photograph" out.png --smooth 256
refuses "$photograph" out.png --tuning text.png
