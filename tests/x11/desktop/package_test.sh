#!/usr/bin/env bash
# Makes the Debian package from the build tree, unpacks it into a temporary root, checks its
# dependencies and files, validates the installed desktop file and metainfo, and starts the
# installed program on the X server this runs under (xvfb-run): its window must appear and carry
# the icon and the class the desktop file names.
#   package_test.sh <build folder> <expect regdrv: 0 or 1>
set -euo pipefail
build=$1
expect_regdrv=$2
id=io.github.vantor.Korale

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/package/*.deb)
echo "package: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libxcb1 libxcb-shm0 libfreetype6 libfontconfig1 fonts-liberation2; do
  [[ ",$depends," == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/korale \
    usr/share/applications/$id.desktop \
    usr/share/metainfo/$id.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/$id.svg \
    usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$id.png; do
  [ -s "$root/$file" ] || fail "missing $file"
done
if [ "$expect_regdrv" = 1 ]; then
  [ -x "$root/usr/bin/regdrv" ] || fail "regdrv is not beside the program"
fi

"$(dirname "$0")/validate_desktop_file.sh" "$root/usr/share/applications/$id.desktop" || fail "desktop file"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log"; fail "metainfo"; }

# The installed program, started from its installed place.
"$root/usr/bin/korale" &
pid=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Brevan Vantor$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "the installed program's window did not appear"
# Read whole: cutting the pipe short would end xprop with SIGPIPE and this script with it.
properties=$(xprop -id "$window" WM_CLASS _NET_WM_ICON)
properties=${properties:0:400}
[[ "$properties" == *'"korale", "Vantor"'* ]] || fail "window class: $properties"
grep -q '^StartupWMClass=Vantor$' "$root/usr/share/applications/$id.desktop" || fail "StartupWMClass does not name the window class"
[[ "$properties" == *'Icon (16 x 16)'* ]] || fail "no window icon: $properties"
kill -0 "$pid" || fail "the program ended by itself"
echo "installed program started: window $window"
