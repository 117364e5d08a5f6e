#!/usr/bin/env bash
# Installs what is missing from Debian's packages, builds, and then either
# starts the program or runs every test.
#
#   ./setup.sh run [catalogue.dir]   build and start Kestrava
#   ./setup.sh test                  build and run all tests, also under ASan and UBSan,
#                                    and run each fuzz target for FUZZ_SECONDS (20)
#                                    under UBSan, its new inputs then under ASan
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake pkg-config qtbase5-dev libqt5svg5-dev libqcustomplot-dev libicu-dev
          libmediainfo-dev libzen-dev libarchive-dev zlib1g-dev)
packages+=(qttools5-dev qttools5-dev-tools) # lrelease and its CMake package: the English plural forms
packages+=(qtbase5-private-dev) # Qt's platform interface: a window's frame read to the pixel, and input queued as the window system does in tests
packages+=(libxcb1-dev) # the window manager asked for a window's frame before the window shows
# eject ejects removable media after indexing where UDisks2 is not on the
# system bus; ca-certificates trusts the version check's server.
run_packages=(eject ca-certificates)
# The fuzzers' compiler, the archivers and listers whose archives the reader
# tests check against (their rows skip without them), and openssl for the
# version check test's certificates.
test_packages=(clang-14 libclang-rt-14-dev zip unzip arj jlha-utils lhasa arc nomarch gcab cabextract p7zip-full
               libarchive-tools openssl)
test_packages+=(imagemagick) # image fixtures and their oracle, identify
test_packages+=(dbus) # the eject tests' private bus, which their fake UDisks2 joins
# The media readers' fixture makers and oracles.
test_packages+=(ffmpeg flac mediainfo)
test_packages+=(sox libsox-fmt-mp3 lame id3v2 fontconfig fonts-dejavu-core fonts-urw-base35 t1utils) # sound and font fixtures and oracles
fuzz_seconds=${FUZZ_SECONDS:-20}

source tools/installMissing.sh

build() { # build folder, extra CMake arguments
    local folder=$1
    shift
    cmake -S . -B "$folder" "$@"
    cmake --build "$folder" -j "$(nproc)"
}

run_tests() { # build folder
    (cd "$1" && ctest --output-on-failure -j "$(nproc)")
}

# One fuzz target: a while from its seed corpus in the fast build (UBSan only),
# then the seeds and the new inputs it kept once each, not fuzzed, under ASan
# too. One line when all went well, the whole log when not.
fuzz_target() { # name, scratch folder
    local name=$1 found=$2/$1 log=$2/$1.log
    mkdir -p "$found"
    if "build-fuzz-ubsan/tests/fuzz/fuzz_$name" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
           "$found" "tests/fuzz/corpus/$name" > "$log" 2>&1 \
        && "build-fuzz/tests/fuzz/fuzz_$name" -runs=0 "$found" "tests/fuzz/corpus/$name" >> "$log" 2>&1; then
        echo "fuzzed $name for ${fuzz_seconds}s," \
            "$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log") inputs a second;" \
            "its seeds and $(find "$found" -type f | wc -l) new inputs ran again under ASan"
        return
    fi
    cat "$log"
    echo "fuzzing $name failed"
    return 1
}

# The fuzz targets run side by side, one a core.
run_fuzzers() {
    CC=clang-14 CXX=clang++-14 build build-fuzz-ubsan -DKESTRAVA_FUZZ=ON -DKESTRAVA_SANITIZERS=undefined \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo
    CC=clang-14 CXX=clang++-14 build build-fuzz -DKESTRAVA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    local scratch
    scratch=$(mktemp -d)
    export -f fuzz_target
    export fuzz_seconds
    find build-fuzz-ubsan/tests/fuzz -maxdepth 1 -name 'fuzz_*' -type f -executable -printf '%f\n' | sed 's/^fuzz_//' |
        xargs -P "$(nproc)" -I{} bash -c 'fuzz_target "$1" "$2"' _ {} "$scratch"
    rm -rf "$scratch"
}

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
run)
    install_missing "${packages[@]}" "${run_packages[@]}"
    # Only the program: tests and benchmarks are built by "test".
    cmake -S . -B build
    cmake --build build -j "$(nproc)" --target kestrava
    exec build/src/kestrava "$@"
    ;;
test)
    install_missing "${packages[@]}" "${test_packages[@]}"
    build build
    run_tests build
    build build-asan -DKESTRAVA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 run_tests build-asan
    run_fuzzers
    ;;
*)
    echo "usage: $0 run [catalogue.dir] | test" >&2
    exit 2
    ;;
esac
