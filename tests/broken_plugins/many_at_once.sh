#!/usr/bin/env bash
# Runs `plugin-host check` RUNS times at once on a sound plugin beside BUSY processes that keep
# processors busy, and checks that every run gave every result: on a busy machine no check's
# process may end, or be taken to end, before its result is in.
#   many_at_once.sh RUNS BUSY [EMULATOR...] -- PLUGIN-HOST PLUGIN [OPTION...]
set -u
runs=$1 busy=$2
shift 2
command=()
while [[ $1 != -- ]]; do
  command+=("$1")
  shift
done
shift
program=$1 plugin=$2
shift 2
folder=$(mktemp -d "$PWD/many_at_once.XXXXXX")
busy_pids=()
end_busy() {
  for pid in "${busy_pids[@]}"; do kill "$pid" 2>/dev/null; done
}
trap end_busy EXIT
for ((index = 0; index < busy; ++index)); do
  (while :; do :; done) &
  busy_pids+=($!)
done
check_pids=()
for ((index = 0; index < runs; ++index)); do
  "${command[@]}" "$program" check "$@" "$plugin" >"$folder/run-$index.txt" 2>&1 &
  check_pids+=($!)
done
failed=0
for ((index = 0; index < runs; ++index)); do
  wait "${check_pids[$index]}"
  status=$?
  report=$folder/run-$index.txt
  if ((status != 0)) || ! grep -q '^[0-9]* checks: [0-9]* passed, 0 failed' "$report"; then
    echo "run $index ended with status $status:"
    cat "$report"
    failed=1
  fi
done
((failed == 0)) && echo "$runs runs beside $busy busy processes: every result given" && rm -r "$folder"
exit $failed
