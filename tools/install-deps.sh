#!/bin/sh
# Installs the Debian packages that the build, the tests and the benchmarks need.
# Does nothing when they are all present.
set -e
PKGS="cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-tools libwine-dev wine wine64 \
xvfb xauth x11-utils googletest imagemagick fp-utils sysbench fio chromium locales"
PKGS="$PKGS clang-format"  # tools/check-format.sh, run by tools/test.sh
PKGS="$PKGS clang-tidy"  # tools/check-tidy.sh (the root .clang-tidy on the server), run by tools/test.sh
PKGS="$PKGS nsis"  # makensis: the Windows setup (setup/)
PKGS="$PKGS g++ pkg-config libgtest-dev libboost-dev libcpp-httplib-dev libsqlite3-dev libpqxx-dev postgresql curl"  # results server (Boost.Beast), its stores and its tests (cpp-httplib: their client)
PKGS="$PKGS nginx iproute2"  # results server: the reverse proxy of server/deploy and its test; ss for the listen queue
PKGS="$PKGS tidy"  # results server: its pages checked as valid HTML
PKGS="$PKGS zlib1g-dev"  # results server: answers gzipped
PKGS="$PKGS clang libclang-rt-dev nlohmann-json3-dev libcsv-dev"  # results server: libFuzzer targets (tools/fuzz.sh) with ASan/UBSan, their JSON and CSV readers
PKGS="$PKGS nodejs sqlite3"; command -v npm >/dev/null || PKGS="$PKGS npm"  # results server's browser test (a Node with its own npm is kept)
PKGS="$PKGS g++ libgl-dev libglu1-mesa-dev libx11-dev"  # tools/gl-bench.sh: the native twin (GLX, GLU, Xlib)
PKGS="$PKGS e2fsprogs"  # chattr: folders that even root cannot write, for the unsaved-page and data-file tests
missing=""
for p in $PKGS; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q $missing
