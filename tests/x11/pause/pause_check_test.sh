#!/usr/bin/env bash
# 20 stops of 10 ms over 8 s of the running program in retrace mode at a fake blank of <fps> Hz:
# no blank in a stop's reach may lack a plane unless a witness saw the server stall or the machine
# pause there, but for one: the stops' reach is about a tenth of the blanks, and a virtual machine
# leaves a blank or two a run without a plane that neither witness sees, wherever it falls (the
# line's no_plane_elsewhere). Retrace mode without its queue of planes ahead lost 5 blanks to such
# a run's stops at 60 Hz, and 22 and 24 at 144 Hz. The check must really have stopped the program and
# watched its planes, so a run that measured nothing fails too.
#
# Usage: pause_check_test.sh <scripts/pause-check> <build folder> <fps>
set -euo pipefail
check=$1 build=$2 fps=$3
stops=20
line=$(PAUSEBENCH_DEBUG=1 "$check" --build "$build" --fps "$fps" --seconds 8 --stops "$stops" --stop-ms 10)
echo "$line"
value() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<" $line"; }
fail() { echo "pause_check_test ($fps Hz): $*" >&2; exit 1; }
[ "$(value stops)" = "$stops" ] || fail "made $(value stops) of $stops stops"
[ "$(value blanks)" -ge $((fps * 6)) ] || fail "looked at only $(value blanks) blanks"
lost=$(value no_plane_in_stops_outside_witnesses)
[ "$lost" -le 1 ] || fail "$lost blanks lost to the stops outside the witnesses' stalls and pauses ($(value stops_costing_blanks) of $stops stops cost blanks)"
echo "pause_check_test ($fps Hz): $lost blanks without a plane in the stops' reach outside the witnesses (at most 1)"
