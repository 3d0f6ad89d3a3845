#!/bin/sh
# `make install` as a packager runs it: every file lands under DESTDIR and the
# prefix, and nowhere else. For each prefix of the table the build folder is
# installed into a scratch root and the list of files it holds is compared
# with files.txt (PREFIX standing for the prefix).
#
# usage: install_test.sh BUILD_DIR FILES_TXT
set -eu
build=$1
expected=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for prefix in /usr/local /usr /opt/vx; do
    root=$scratch/root$(echo "$prefix" | tr / _)
    DESTDIR=$root cmake --install "$build" --prefix "$prefix" > "$scratch/log" 2>&1 ||
        { cat "$scratch/log"; exit 1; }
    (cd "$root" && find . -type f -o -type l | sed 's|^\.||' | LC_ALL=C sort) > "$scratch/found"
    sed "s|^PREFIX|$prefix|" "$expected" | LC_ALL=C sort > "$scratch/want"
    if ! diff -u "$scratch/want" "$scratch/found"; then
        echo "install_test: the files installed under $prefix differ (above: - expected, + found)"
        status=1
    fi
done
exit $status
