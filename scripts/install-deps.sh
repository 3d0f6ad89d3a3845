#!/bin/sh
# Installs the Debian packages this project builds and tests with, but only
# the ones that are missing, so a second run is silent and fast.
set -e
packages="cmake ninja-build g++ make libgtest-dev libgmock-dev libbenchmark-dev
nlohmann-json3-dev clang libclang-rt-dev util-linux time sg3-utils
g++-mingw-w64-x86-64-posix wine64 wine"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
        missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages:$missing (run as root to install them)" >&2
    exit 1
fi
echo "install-deps: installing$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq >/dev/null
apt-get install -y -qq --no-install-recommends $missing >/dev/null
