#!/bin/sh
# The manual pages as Debian's tools read them: mandoc's linter at its
# strictest and man-db's rendering with groff's warnings must both have
# nothing to say.
#
# usage: lint_test.sh PAGE...
set -u
status=0
for page in "$@"; do
    out=$(mandoc -T lint -W all "$page" 2>&1)
    if [ $? -ne 0 ] || [ -n "$out" ]; then
        echo "mandoc -T lint $page:"
        echo "$out"
        status=1
    fi
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
    if [ $? -ne 0 ] || [ -n "$out" ]; then
        echo "man --warnings -l $page:"
        echo "$out"
        status=1
    fi
done
exit $status
