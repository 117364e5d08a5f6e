#!/bin/sh
# Makes a folder of ZIP archives for `bench_index DIR OUT.dir --extract all --zipinfo`:
# ARCHIVES archives of MEMBERS small text members each, and big.zip of BIG
# members. Every 10th archive holds a member with an accented name, every
# 50th a FILE_ID.DIZ, every 100th member comments and an archive comment.
#
#   makeZipTree.sh <directory> [archives=2000] [members=50] [big=100000]
#
# Needs Debian's zip. The same arguments give the same members.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: makeZipTree.sh <directory> [archives=2000] [members=50] [big=100000]" >&2
    exit 2
fi
out=$(realpath -m "$1")
archives=${2:-2000}
members=${3:-50}
big=${4:-100000}

mkdir -p "$out"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT

# One awk run writes every member: staging/aNNNN/... for the small archives,
# staging/big/dNNN/... for the big one.
awk -v root="$staging" -v archives="$archives" -v members="$members" -v big="$big" '
function text(lines,    out, i, j, words) {
    out = ""
    for (i = 0; i < lines; ++i) {
        words = 3 + int(rand() * 12)
        for (j = 0; j < words; ++j)
            out = out vocabulary[1 + int(rand() * vocabularySize)] (j + 1 < words ? " " : "")
        out = out "\n"
    }
    return out
}
function put(path, contents) {
    printf "%s", contents > path
    close(path)
}
BEGIN {
    srand(14)
    vocabularySize = split("disk volume archive member listing index backup drive folder file " \
                           "catalogue label serial copy restore floppy shareware release notes version " \
                           "install setup readme manual chapter letter budget report draft final", vocabulary, " ")
    split("docs/ src/ data/ text/", folders, " ")
    split("readme notes chapter letter list part report draft", bases, " ")
    split(".txt .c .h .md .ini .bat .doc .nfo", extensions, " ")
    for (a = 1; a <= archives; ++a) {
        dir = sprintf("%s/a%04d", root, a)
        system("mkdir -p \"" dir "/docs\" \"" dir "/src\" \"" dir "/data\" \"" dir "/text\"")
        first = 1
        if (a % 50 == 0) {
            put(dir "/FILE_ID.DIZ", sprintf("Benchmark disk %d\n", a) text(3))
            first = 2
        }
        if (a % 10 == 0) {
            put(dir "/text/caf\303\251 r\303\251sum\303\251.txt", text(4))
            ++first
        }
        for (m = first; m <= members; ++m) {
            name = sprintf("%s%s%02d%s", folders[1 + m % 4], bases[1 + int(rand() * 8)], m, extensions[1 + int(rand() * 8)])
            put(dir "/" name, text(1 + int(rand() * 40)))
        }
    }
    for (m = 0; m < big; ++m) {
        if (m % 1000 == 0)
            system("mkdir -p \"" root "/big/d" sprintf("%03d", m / 1000) "\"")
        put(sprintf("%s/big/d%03d/member%06d.txt", root, m / 1000, m), text(1 + m % 3))
    }
}'

for a in $(seq 1 "$archives"); do
    name=$(printf 'a%04d' "$a")
    archive="$out/$name.zip"
    rm -f "$archive"
    cd "$staging/$name"
    if [ $((a % 100)) -eq 0 ]; then
        # zip -c reads one comment line per member from its input.
        seq 1 "$members" | sed 's/^/Comment on member /' | zip -q -X -D -r -c "$archive" .
        printf 'Archive %d of the benchmark tree\n' "$a" | zip -q -z "$archive"
    else
        zip -q -X -D -r "$archive" .
    fi
done
cd "$staging/big"
rm -f "$out/big.zip"
zip -q -X -D -r "$out/big.zip" .
echo "$archives archives of $members members and big.zip of $big members in $out"
