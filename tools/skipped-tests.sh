#!/bin/sh
# Says why each test of the last CTest run in the build folder $1 was skipped, after CTest's
# own list of the tests that did not run, which gives no reason. Run by CTest itself (the
# CTestCustom.cmake that tests/CMakeLists.txt writes), from GoogleTest's report of a skip:
# "file:line: Skipped", the message, "[  SKIPPED ] Suite.Name".
# While CTest runs, its log of this run is still the temporary file it renames at the end.
log="$1/Testing/Temporary/LastTest.log.tmp"
[ -f "$log" ] || log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
awk '
/^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); grab = 0; next }
/: Skipped$/ { grab = 1; reason = ""; next }
/^\[  SKIPPED \] / && grab {
  if (!told) print "Why they were skipped:"
  told = 1
  printf "\t  %s: %s\n", name, reason == "" ? "no reason given" : reason
  grab = 0
  next
}
grab && NF { reason = reason (reason == "" ? "" : " ") $0 }
' "$log"
