#!/bin/sh
# Makes a folder of mixed media files for `bench_index DIR OUT.dir --extract all --media`:
# images/ (60%: BMP, GIF, JPEG, PCX, PNG, TGA, TIFF of many sizes and depths),
# sounds/ (20%: WAVE, AU, VOC, MP3, FLAC), videos/ (10%: AVI, MKV, MP4, MOV,
# FLV, WMV, MPG, OGG of one to three seconds) and fonts/ (10%: DejaVu TrueType
# fonts under numbered names), in folders of at most 100 files.
#
#   makeMediaTree.sh <directory> [files=2000]
#
# Needs imagemagick, sox, lame, ffmpeg and fonts-dejavu-core. The same
# arguments give the same files.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: makeMediaTree.sh <directory> [files=2000]" >&2
    exit 2
fi
out=$(realpath -m "$1")
files=${2:-2000}
images=$((files * 6 / 10))
sounds=$((files * 2 / 10))
videos=$((files / 10))
fonts=$((files - images - sounds - videos))
jobs=$(nproc)

# Folder of the n-th file of a kind: kind/NN, 100 files each.
folder() { # kind n
    printf '%s/%s/%02d' "$out" "$1" $(($2 / 100))
}

# The words after n in turn: word n mod count, from 0.
pick() { # n word...
    n=$1
    shift
    eval "printf '%s\n' \"\${$((n % $# + 1))}\""
}

# The command that makes image, sound or video number $i in $dir.
image() {
    width=$((16 + (i * 37) % 1900))
    height=$((16 + (i * 53) % 1200))
    target=$(pick $i "BMP3:$dir/i$i.bmp" "BMP2:$dir/i$i.bmp" "$dir/i$i.gif" "$dir/i$i.jpg" "$dir/i$i.pcx" \
        "$dir/i$i.png" "$dir/i$i.tga" "$dir/i$i.tif" "$dir/i$i.png")
    look=$(pick $i "gradient:red-blue" "gradient:white-black -colorspace Gray" "pattern:checkerboard" \
        "gradient:yellow-navy -interlace Plane")
    echo "/usr/bin/convert -size ${width}x$height $look $target"
}
sound() {
    seconds=$((1 + i % 5))
    rate=$((i % 2 == 0 ? 44100 : 22050))
    channels=$((1 + i % 2))
    tone="synth $seconds sine $((200 + i % 800))"
    pick $i "sox -n -r $rate -c $channels $dir/s$i.wav $tone" \
        "sox -n -r $rate -c $channels $dir/s$i.au $tone" \
        "sox -n -r $rate -c $channels $dir/s$i.voc $tone" \
        "sox -V1 -n -r $rate -c $channels -t wav - $tone | lame --quiet -b $((64 + 32 * (i % 5))) - $dir/s$i.mp3" \
        "sox -n -r $rate -c $channels $dir/s$i.flac $tone"
}
video() {
    size=$((160 + (i % 4) * 80))x$((120 + (i % 4) * 60))
    name=v$i.$(pick $i avi mkv mp4 mov flv wmv mpg ogg)
    echo "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=duration=$((1 + i % 3)):size=$size:rate=25 -f lavfi -i sine=duration=$((1 + i % 3)) -shortest $dir/$name"
}

# Prints "mkdir -p DIR && COMMAND" for each of `count` files of a kind.
each() { # kind count command
    i=0
    while [ $i -lt "$2" ]; do
        dir=$(folder "$1" $i)
        echo "mkdir -p $dir && $($3)"
        i=$((i + 1))
    done
}

# One shell command per file, run $jobs at a time.
{
    each images "$images" image
    each sounds "$sounds" sound
    each videos "$videos" video
} | xargs -d '\n' -P "$jobs" -I{} sh -c '{}'

# Fonts: the DejaVu faces in turn, copied under numbered names.
set -- /usr/share/fonts/truetype/dejavu/*.ttf
i=0
while [ $i -lt "$fonts" ]; do
    dir=$(folder fonts $i)
    mkdir -p "$dir"
    cp "$(pick $i "$@")" "$dir/f$i.ttf"
    i=$((i + 1))
done
find "$out" -type f | wc -l
