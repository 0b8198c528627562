#!/usr/bin/env bash
# The Windows build as a user meets it, under Wine on Xvfb: the window opens with its client size,
# the Wheel tab shows the three thirds, F5 stops the clock, Ctrl+7 sets 1 Hz and the status bar says
# so, Ctrl+C asks for the name and writes a BMP that matches the screen (without the dialog), the
# Documentation tab offers the manual in the browser, Install says the card cannot wait for the blank
# (Wine has no vertical blank) in a box owned by the main window, and the program ends cleanly on
# close. Keys go in through XTEST; what the window shows is read back through the system's messages
# (WindowProbe) and the X server's pixels.
#
# Arguments: the Wine runner, korale.exe, regdrv.exe, probe.exe.
set -euo pipefail
wine_run=$1 program=$2 tool=$3 probe=$4

work=$(mktemp -d)
export VANTOR_WINEPREFIX="${VANTOR_WINEPREFIX:-$work/prefix}"
# The prefix is this test's own, so ending its server ends nothing else.
cleanup() { "$wine_run" "$probe" close >/dev/null 2>&1 || true; WINEPREFIX="$VANTOR_WINEPREFIX" wineserver -k 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
cp "$program" "$tool" "$work/"

fail() { echo "program_test: $*" >&2; exit 1; }
ask() { "$wine_run" "$probe" "$@" 2>/dev/null | tr -d '\r'; }
# Waits up to 20 s for a command to succeed.
wait_for() { for _ in $(seq 1 200); do if "$@" >/dev/null 2>&1; then return 0; fi; sleep 0.1; done; return 1; }
status_is() { case "$(ask status)" in $1) return 0 ;; *) return 1 ;; esac; }
# The probe's answers are read to their end (grep without -q): a grep that quit at its first match
# would fail the pipeline under pipefail whenever the probe was still writing.
# A value read once may be a moment early on a loaded machine (the window before its final size, a
# box before it is up): these wait for what is expected.
client_is() { [ "$(ask client)" = "$1" ]; }
dialog_says() { ask dialog | grep "$1" >/dev/null; }
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }

(cd "$work" && exec "$wine_run" "$work/korale.exe") &
program_pid=$!

wait_for ask client || fail "no main window"
wait_for client_is 764x486 || fail "client area $(ask client), not 764x486"
wait_for status_is "Clock: *Hz | *| RPS: 1 | Delta: *" || fail "status bar: '$(ask status)'"

# The wheel, stopped so it holds still: three points a third of a turn apart lie in the three
# segments, each a pure primary and all different.
xdotool search --name "^Brevan Vantor$" windowactivate --sync >/dev/null 2>&1 || true
read -r ox oy < <(ask origin)
cx=$((ox + 16 + 366)) cy=$((oy + 37 + 199))
# F5 is pressed until the stopped picture shows, for up to 5 s: a key sent before the window has
# the focus is lost (the wheel runs on, one plane at a time), and the repaint may take a loaded
# machine a moment. Stop is idempotent, so pressing it again changes nothing else.
wheel_is_primaries() {
  import -window root "$work/screen.png"
  a=$(pixel "$work/screen.png" "$cx" $((cy - 100)))
  b=$(pixel "$work/screen.png" $((cx - 87)) $((cy + 50)))
  c=$(pixel "$work/screen.png" $((cx + 87)) $((cy + 50)))
  for p in "$a" "$b" "$c"; do
    case "$p" in 255,0,0 | 0,255,0 | 0,0,255) ;; *) return 1 ;; esac
  done
}
for _ in $(seq 1 25); do
  xdotool key F5
  sleep 0.2
  wheel_is_primaries && break
done
wheel_is_primaries || fail "a wheel pixel is no primary ($a / $b / $c)"
[ "$a" != "$b" ] && [ "$b" != "$c" ] && [ "$a" != "$c" ] || fail "the wheel does not show three colours: $a / $b / $c"
# Stopped: the picture does not change.
sleep 0.3
import -window root "$work/screen2.png"
[ "$(pixel "$work/screen2.png" "$cx" $((cy - 100)))" = "$a" ] || fail "the wheel moved after F5"

xdotool key ctrl+7
wait_for status_is "Clock: 1.00 Hz | Pulse: 1000.00 ms*" || fail "after Ctrl+7 the status bar says '$(ask status)'"
# Stopped again, so the capture and the screen read after it show the same plane.
xdotool key F5
wait_for status_is "Clock: 1.00 Hz | Pulse: 1000.00 ms*" || fail "after F5 the status bar says '$(ask status)'"
sleep 0.3

# Ctrl+C asks first, as a new user's settings say; Enter takes the name it offers. The dialog must
# not be in the picture.
xdotool key ctrl+c
wait_for ask dialog || fail "Ctrl+C showed no Capture Settings"
ask dialog | grep "^Capture Settings$" >/dev/null || fail "Ctrl+C showed: $(ask dialog)"
xdotool key Return
wait_for test -s "$work/korale.bmp" || fail "OK in Capture Settings wrote no korale.bmp"
ask dialog >/dev/null 2>&1 && fail "Capture Settings still open after Enter"
sleep 0.3
read -r fx fy fw fh < <(ask frame)
import -window root -crop "${fw}x${fh}+${fx}+${fy}" +repage "$work/frame.png"
differ=$(compare -metric AE "$work/korale.bmp" "$work/frame.png" null: 2>&1 || true)
if [ "$differ" != "0" ]; then
  compare -metric AE -highlight-color black -lowlight-color white "$work/korale.bmp" "$work/frame.png" "$work/differ.png" 2>/dev/null || true
  fail "the capture differs from the screen in $differ pixels, within $(convert "$work/differ.png" -trim -format '%wx%h%O' info: 2>/dev/null)"
fi

xdotool key alt+d
wait_for status_is "Documentation" || fail "Alt+D: the status bar says '$(ask status)'"
ask statics | grep "The manual opens in your web browser" >/dev/null || fail "the Documentation tab does not offer the browser: $(ask statics)"
xdotool key alt+w
wait_for status_is "Clock: *| RPS: 1 *" || fail "Alt+W: the status bar says '$(ask status)'"

ask command VRInstall >/dev/null
wait_for dialog_says "^Brevan Vantor$" || fail "Install showed no message from the program: $(ask dialog)"
box=$(ask dialog)
echo "$box" | grep -q "^Brevan Vantor$" || fail "message caption: $box"
echo "$box" | grep -q "^owner=main$" || fail "message not owned by the main window: $box"
echo "$box" | grep -q "Sorry, you video card does not support this feature" || fail "message text: $box"
ask dismiss >/dev/null

ask close >/dev/null
for _ in $(seq 1 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end within 10 s of closing"
wait "$program_pid" || fail "the program ended with status $?"
echo "program_test: passed"
