#!/usr/bin/env bash
# Interrupts plugin-host while it works, sending the signal to it alone, and checks that it ends with
# the interrupt's status and that no process it started outlives it.
#   interrupt_case.sh SIGNAL STATUS PLUGIN WAIT [EMULATOR...] -- PROGRAM ARGUMENT...
# PLUGIN is copied under a name of this run's own, which an ARGUMENT "PLUGIN_COPY" stands for, so
# that the processes left can be found by it. WAIT says when to send the signal: "child" once a
# check's process runs, "input" once plugin-host, given 2000000 values in descending order on
# standard input (a sort of half a minute natively), has said how long their sort will take.
set -u
signal=$1 expected=$2 plugin=$3 wait_for=$4
shift 4
command=()
emulated=false
while [[ $1 != -- ]]; do
  emulated=true
  command+=("$1")
  shift
done
shift
folder=$(mktemp -d "$PWD/interrupt.XXXXXX")
copy=interrupted-$$-${plugin##*/}
cp "$plugin" "$folder/$copy"
cd "$folder" || exit 1
for argument in "$@"; do
  [[ $argument == PLUGIN_COPY ]] && argument=$copy
  command+=("$argument")
done
input=/dev/null
if [[ $wait_for == input ]]; then
  seq 2000000 -1 1 >values
  input=values
fi

fail() {
  echo "plugin-host ${*:2}: $1"
  echo "--- stderr ---"
  cat err
  # By their ids: only what this case started, found by its copy's name.
  mapfile -t left < <(pgrep -f -- "$copy")
  [[ ${#left[@]} -gt 0 ]] && kill -9 "${left[@]}"
  cd .. && rm -rf "$folder"
  exit 1
}

# With job control, so that the background program does not start with SIGINT ignored.
set -m
"${command[@]}" <"$input" >out 2>err &
parent=$!
if [[ $wait_for == child ]]; then
  for _ in $(seq 300); do
    pgrep -f -- "--run-one.*$copy" >/dev/null && break
    sleep 0.1
  done
  pgrep -f -- "--run-one.*$copy" >/dev/null || fail "no check's process started" "$@"
else
  # Sorting by then: it has said how long it will take (with --progress).
  for _ in $(seq 300); do
    grep -q decisions err && break
    sleep 0.1
  done
  grep -q decisions err || fail "no word of a long sort" "$@"
fi
kill -s "$signal" "$parent"
wait "$parent"
status=$?
# Ending a child is not instant under Wine.
for _ in $(seq 50); do
  pgrep -f -- "$copy" >/dev/null || break
  sleep 0.1
done
if pgrep -f -- "$copy" >/dev/null; then
  fail "left $(pgrep -fa -- "$copy")" "$@"
fi
[[ $status == "$expected" ]] || fail "status $status after SIG$signal, expected $expected" "$@"
# Under Wine only an interrupt reaches the program's own handler; SIGTERM and SIGHUP end the process
# as SIGKILL does, and its children with it.
if [[ $signal == INT || ($signal != KILL && $emulated == false) ]] && ! grep -q "interrupted" err; then
  fail "no word of the interrupt on standard error" "$@"
fi
[[ -s out ]] && fail "printed on standard output after SIG$signal" "$@"
cd .. && rm -rf "$folder"
