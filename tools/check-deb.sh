#!/bin/sh
# Checks the Debian package that `make deb` built in the folder BUILD: it holds exactly the
# files, with the same modes, that `cmake --install` lays out from that build, and lintian
# finds no error in it and no binary built without hardening.
set -eu
build=${1:?usage: check-deb.sh BUILD}
deb=$(ls "$build"/vardeks_*.deb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR="$work/tree" cmake --install "$build" --strip >/dev/null
(cd "$work/tree" && find . -type f -printf '%M %p\n' | sort) >"$work/installed"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $1, $6 }' | sort >"$work/packaged"
if ! diff -u "$work/installed" "$work/packaged"; then
  echo "check-deb: $deb differs from the installed tree (- installed, + packaged)" >&2
  exit 1
fi
echo "check-deb: $deb holds the installed tree, $(wc -l <"$work/packaged") files"

# Every tag, down to the pedantic ones, is shown; an error or any sign of a binary built
# without Debian's hardening flags fails the check.
status=0
lintian -I --pedantic --fail-on error "$deb" >"$work/lintian" 2>&1 || status=$?
grep -v "^running with root privileges" "$work/lintian" || true
if [ "$status" -ne 0 ]; then
  echo "check-deb: lintian found an error (status $status)" >&2
  exit 1
fi
if grep -q ' hardening-' "$work/lintian"; then
  echo "check-deb: a binary of $deb lacks the hardening flags" >&2
  exit 1
fi
echo "check-deb: lintian found no error and no binary without hardening"
