#!/usr/bin/env bash
# Runs one test program (ctest's executor for every GoogleTest program), usually one suite of it.
# A run in which every case was skipped exits with 77, which ctest reports as skipped; a run with
# one case skipped and others passed passes.
# LeakSanitizer suspends the process's threads with a tracer thread when the program ends. On a
# loaded machine that tracer can itself crash ("Tracer caught signal 11"), after the tests have
# passed; the run then fails for the sanitizer's fault. Such a run, where every test passed, is
# repeated (four times at most, a little later each time, as the crashes come in bursts while the
# machine is busy), so a real failure or a real leak still fails and a tracer crash alone does not.
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
attempts=5
for attempt in $(seq 1 $attempts); do
  "$@" >"$log" 2>&1
  rc=$?
  cat "$log"
  if [ $rc -eq 0 ] && grep -q "^\[  PASSED  \] 0 tests" "$log" && grep -q "^\[  SKIPPED \]" "$log"; then
    exit 77
  fi
  if [ $rc -eq 0 ] || ! grep -q "Tracer caught signal" "$log" ||
     ! grep -q "LeakSanitizer has encountered a fatal error" "$log" ||
     ! grep -q "^\[  PASSED  \]" "$log" || grep -q "^\[  FAILED  \]" "$log"; then
    exit $rc
  fi
  if [ $attempt -lt $attempts ]; then
    echo "run_test: LeakSanitizer's tracer crashed at exit; running the program again in $attempt s"
    sleep "$attempt"
  fi
done
exit $rc
