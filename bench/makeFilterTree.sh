#!/bin/sh
# Makes a tree for `bench_index DIR OUT.dir --filters FILE`: FOLDERS folders
# of FILES empty files each, named f1.jpg, f2.txt, f3.o, f4.tmp and so on,
# 50 folders to a parent; every 10th folder holds its files in a build
# subfolder. The same arguments give the same tree.
#
#   makeFilterTree.sh <directory> [folders=2000] [files=100]
set -eu

if [ $# -lt 1 ]; then
    echo "usage: makeFilterTree.sh <directory> [folders=2000] [files=100]" >&2
    exit 2
fi
out=$(realpath -m "$1")
folders=${2:-2000}
files=${3:-100}

mkdir -p "$out"
awk -v folders="$folders" -v files="$files" 'BEGIN {
    split("jpg txt o tmp", extension, " ")
    for (i = 0; i < folders; ++i) {
        folder = sprintf("d%03d/s%04d%s", int(i / 50), i, i % 10 == 0 ? "/build" : "")
        print folder
        for (j = 1; j <= files; ++j)
            print folder "/f" j "." extension[1 + j % 4]
    }
}' | (cd "$out" && awk '{ if ($0 ~ /\./) print > "/dev/stderr"; else print }' 2>files.list | xargs mkdir -p && xargs touch <files.list && rm files.list)
