#!/usr/bin/env bash
# The X server going away under the running program: it must end by itself within a few seconds,
# with exit status 1 and a clear line on standard error, and never hang on its clock thread. The
# picture on show is the first argument's tab letter (w: the wheel, n: the masked noise, d: the
# documentation page), so both tick paths and the stopped clock are covered.
#
# Usage: server_gone_test.sh <korale> <tab letter>
set -euo pipefail
program=$1
tab=$2
work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill -KILL "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "server_gone_test: $*" >&2; echo "--- standard error of the program:" >&2; cat "$work/stderr" >&2 || true; exit 1; }

# A server of our own: the test kills it, which must not touch any other test's server.
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"

"$program" 2>"$work/stderr" &
program_pid=$!
window=
for _ in $(seq 150); do
  # Only a mapped window can take the focus: searching by name alone finds it a moment earlier,
  # and focusing it then fails with BadMatch.
  window=$(xdotool search --onlyvisible --name '^Brevan Vantor$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the window did not appear"
focused=
for _ in $(seq 50); do
  xdotool windowfocus --sync "$window" 2>/dev/null && { focused=1; break; }
  sleep 0.1
done
[ -n "$focused" ] || fail "the window did not take the focus"
xdotool key --clearmodifiers "alt+$tab"
# Let the clock tick into the server for a moment.
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "the program ended before the server went away"

kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=

# Ten seconds is far beyond what an orderly end takes; a program still there then has hung.
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then
  fail "the program still runs 10 s after its X server went away"
fi
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q '^korale: the window system ended the program (the X server went away' "$work/stderr" || fail "no clear message on standard error"
grep -q '^korale: clock skipped deadlines: [0-9]*$' "$work/stderr" || fail "no skipped-deadline count on standard error"
echo "server_gone_test ($tab): ended with status 1 and its message"
