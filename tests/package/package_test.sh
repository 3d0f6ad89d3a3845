#!/bin/sh
# The Debian package of `make deb`, as an administrator and Debian's own
# checker see it: built with cpack from the build folder into a scratch
# folder, then
#   - its name, version (the tool's own) and architecture (dpkg's);
#   - Depends computed (libc6 and libstdc++6 at least), no maintainer scripts;
#   - the files it holds, against files.txt (PREFIX standing for /usr);
#   - unpacked into a scratch root, the tools run and tell their version;
#   - lintian reports no error.
#
# usage: package_test.sh BUILD_DIR FILES_TXT VERSION
set -u
build=$1
expected=$2
version=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() {
    echo "package_test: $*"
    status=1
}

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }
arch=$(dpkg --print-architecture)
deb=$scratch/out/vx-cli_${version}_$arch.deb
[ -f "$deb" ] || { ls "$scratch/out"; fail "no package $deb"; exit 1; }

for field in "Package vx-cli" "Version $version" "Architecture $arch" "Section admin" "Priority optional"; do
    name=${field%% *}
    [ "$(dpkg-deb -f "$deb" "$name")" = "${field#* }" ] ||
        fail "$name is \"$(dpkg-deb -f "$deb" "$name")\", not \"${field#* }\""
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6; do
    echo "$depends" | grep -q "$library (>=" || fail "Depends \"$depends\" lacks $library"
done
members=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -v '^\./$' | LC_ALL=C sort | tr '\n' ' ')
[ "$members" = "./control ./md5sums " ] || fail "control members: $members"

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }' | LC_ALL=C sort > "$scratch/found"
sed "s|^PREFIX|/usr|" "$expected" | LC_ALL=C sort > "$scratch/want"
diff -u "$scratch/want" "$scratch/found" || fail "the files differ (above: - expected, + in the package)"

dpkg -x "$deb" "$scratch/root"
[ "$("$scratch/root/usr/sbin/vx_cli" --version)" = "vx_cli $version" ] || fail "the unpacked vx_cli"
[ "$("$scratch/root/usr/bin/vx_sim" --version)" = "vx_sim $version" ] || fail "the unpacked vx_sim"

lintian --fail-on error --tag-display-limit 0 "$deb" > "$scratch/lintian" 2>&1 || {
    cat "$scratch/lintian"
    fail "lintian reports errors"
}
exit $status
