#!/usr/bin/env bash
# A crash leaves a note: for each fatal signal the game ends as that signal ends a process, its
# log's last line names the signal, and the next start (and only that one) says the last session
# ended in a crash. usage: crash_note.sh DEEPVEINS
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  tail -n 5 "$log" 2>/dev/null || true
  exit 1
}
data=$work/data
log=$data/deepveins.log
printf 'frames 1\n' >"$work/one.script"
printf 'frames 10000000\nframes 10000000\n' >"$work/long.script"
for case in "SEGV 11 segmentation fault" "ABRT 6 aborted" "BUS 7 bus error" "FPE 8 arithmetic error"; do
  read -r name number meaning <<<"$case"
  "$game" --headless --data-dir "$data" --script "$work/long.script" 2>/dev/null &
  pid=$!
  # The note is in place once the game has written its start line: wait for that line, however
  # long a loaded machine takes, rather than for a fixed time.
  until [ "$(cat "$log" 2>/dev/null | grep -c "started headless")" -ge "${runs:-1}" ]; do
    kill -0 "$pid" 2>/dev/null || fail "SIG$name: the game ended before its start line"
    [ "$SECONDS" -lt 100 ] || fail "SIG$name: no start line"
    sleep 0.05
  done
  kill "-$name" "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq $((128 + number)) ] || fail "SIG$name: exit status $status, not that of the signal ($((128 + number)))"
  last=$(tail -n 1 "$log")
  [[ "$last" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]+Z\ Crashed:\ signal\ SIG$name\ \($meaning\)$ ]] || fail "SIG$name: last line '$last'"
  "$game" --headless --data-dir "$data" --script "$work/one.script" 2>/dev/null || fail "the start after SIG$name failed"
  [ "$(grep -c "The last session ended in a crash (SIG$name)" "$log")" -eq 1 ] || fail "SIG$name: the next start did not say so"
  "$game" --headless --data-dir "$data" --script "$work/one.script" 2>/dev/null
  [ "$(grep -c "The last session ended in a crash" "$log")" -eq "${crashes:-1}" ] || fail "a start after a clean one still speaks of a crash"
  crashes=$((${crashes:-1} + 1))
  runs=$(($(grep -c "started headless" "$log") + 1))
  echo "SIG$name: $last"
done
echo "crash note test passed"
