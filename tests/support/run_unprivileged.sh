#!/usr/bin/env bash
# Runs a test program as an ordinary user: as nobody (uid and gid 65534, no groups) when the suite
# runs as root, which reads and writes through permissions; as the user itself otherwise. A case
# that skips fails here, so a permission test never passes by not running.
#   run_unprivileged.sh PROGRAM [ARGUMENT...]
set -euo pipefail
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
run=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "FAILED: setpriv (util-linux) is needed to drop root" >&2; exit 1; }
  chown 65534:65534 "$scratch"
  run=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
set +e
out=$(TMPDIR=$scratch TEST_TMPDIR=$scratch "${run[@]}" "$@" 2>&1)
code=$?
set -e
echo "$out"
[ $code -eq 0 ] || exit $code
if grep -q '^\[  SKIPPED \]' <<<"$out"; then
  echo "FAILED: a case skipped although it ran as $("${run[@]}" id -un 2>/dev/null || id -un)" >&2
  exit 1
fi
grep -q '^\[  PASSED  \] [1-9]' <<<"$out" || { echo "FAILED: no case ran" >&2; exit 1; }
