#!/bin/sh
# Installs the Debian packages a make target needs, but only the ones that
# are missing, so a second run is silent and fast.
#
#   install-deps.sh demo    the compiler, the build tools and what the tools
#                           link: enough to build vx_cli and vx_sim, run the
#                           demo and `make install`
#   install-deps.sh deb     the same, and what makes the Debian package
#                           (dpkg-dev's dpkg-shlibdeps, file)
#   install-deps.sh check   (the default) also everything the tests, the
#                           sanitizer run, the Windows build under Wine, the
#                           benchmarks and the package need
set -e
target=${1:-check}
tools="cmake ninja-build g++ make nlohmann-json3-dev"
# Tests and benchmarks; clang for the sanitizer and fuzz build; util-linux
# (setpriv) runs cases as another user; sg3-utils decodes enclosure pages;
# MinGW-w64 and Wine build and run the Windows executables; mandoc, man-db,
# bash-completion, pkgconf (its completionsdir), dpkg-dev (dpkg-shlibdeps),
# file and lintian check the man pages, the completion and the package;
# python3-jsonschema checks the JSON output against its schema, and
# python3-prometheus-client's parser the metrics file.
tests="libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev util-linux time sg3-utils
g++-mingw-w64-x86-64-posix wine64 wine
mandoc man-db bash-completion pkgconf dpkg-dev file lintian python3-jsonschema python3-prometheus-client"
case $target in
demo) packages=$tools ;;
deb) packages="$tools dpkg-dev file" ;;
check) packages="$tools $tests" ;;
*)
    echo "install-deps: unknown target \"$target\" (demo, deb or check)" >&2
    exit 2
    ;;
esac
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
