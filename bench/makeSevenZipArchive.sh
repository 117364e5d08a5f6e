#!/bin/sh
# Makes a solid 7z archive of MEMBERS small text members in 100 folders for
# `bench_archives`.
#
#   makeSevenZipArchive.sh <directory> [members=100000]
#
# Needs Debian's 7z (p7zip-full or 7zip). The same arguments give the same members.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: makeSevenZipArchive.sh <directory> [members=100000]" >&2
    exit 2
fi
out=$(realpath -m "$1")
members=${2:-100000}

mkdir -p "$out"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT

awk -v root="$staging" -v members="$members" '
BEGIN {
    srand(16)
    for (m = 0; m < members; ++m) {
        if (m % 1000 == 0)
            system("mkdir -p \"" root "/d" sprintf("%03d", m / 1000) "\"")
        path = sprintf("%s/d%03d/member%06d.txt", root, m / 1000, m)
        printf "member %d of the solid archive, %d\n", m, int(rand() * 1000000) > path
        close(path)
    }
}'

rm -f "$out/solid.7z"
cd "$staging"
7z a -bd -ms=on "$out/solid.7z" . > /dev/null
echo "solid.7z of $members members in $out"
