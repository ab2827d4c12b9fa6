#!/bin/sh
# install_test.sh BUILD_DIR: installs the build into a scratch root, starts the installed
# launcher on its own X server as a user whose home is a fresh folder, and checks that the
# menu appears and that the user's copy of the program folder is made.
set -eu
build=$1
work=$(mktemp -d)
xpid=
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

chmod 755 "$work"
cmake --install "$build" --prefix "$work/root/usr" >/dev/null
root=$work/root/usr
for f in bin/kelvora-crossword lib/kelvora-crossword/kelvora-crossword \
         lib/kelvora-crossword/Data/value/value.txt share/applications/kelvora-crossword.desktop \
         share/icons/hicolor/scalable/apps/kelvora-crossword.svg \
         share/icons/hicolor/48x48/apps/kelvora-crossword.png \
         share/icons/hicolor/128x128/apps/kelvora-crossword.png \
         share/icons/hicolor/256x256/apps/kelvora-crossword.png \
         share/doc/kelvora-crossword/copyright share/doc/kelvora-crossword/changelog.gz \
         share/man/man6/kelvora-crossword.6.gz; do
  [ -e "$root/$f" ] || fail "not installed: $f"
done
ls "$root"/share/metainfo/*.metainfo.xml >/dev/null || fail "no AppStream description installed"

# A user for whom the installed folder is read-only, as it is for a teacher: root runs the
# program as nobody, anybody else has the write permissions taken away.
chmod -R a-w "$root/lib/kelvora-crossword"
home=$work/home
runtime=$work/runtime
mkdir -p "$home" "$runtime"
chmod 700 "$runtime"
as_user=
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$home" "$runtime"
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups --"
fi

Xvfb -displayfd 3 -ac -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>/dev/null &
xpid=$!
i=0
while [ ! -s "$work/display" ]; do
  i=$((i + 1)); [ $i -le 100 ] || fail "Xvfb did not start"; sleep 0.1
done
display=:$(cat "$work/display")

# start PROGRAM HOME: starts PROGRAM as the user with HOME, waits for its menu and ends it.
start() {
  env -i PATH=/usr/bin:/bin HOME="$2" DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" \
    QT_QPA_PLATFORM=xcb $as_user "$1" >"$work/out.txt" 2>&1 &
  pid=$!
  window=
  i=0
  while [ -z "$window" ]; do
    i=$((i + 1))
    [ $i -le 300 ] || { cat "$work/out.txt" >&2; fail "no window appeared"; }
    if ! kill -0 "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      pid=
      cat "$work/out.txt" >&2
      fail "the program ended with status $status before its window appeared"
    fi
    window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] || sleep 0.1
  done
  name=$(DISPLAY=$display xdotool getwindowname "$window")
  geometry=$(DISPLAY=$display xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  echo "window: '$name' $geometry"
  [ "$name" = "Kelvora Crossword 6" ] || fail "the first window is '$name', not the menu"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

start "$root/bin/kelvora-crossword" "$home"
copy=$home/.local/share/kelvora-crossword
[ -x "$copy/kelvora-crossword" ] || fail "no user copy of the program"
[ -f "$copy/Data/value/value.txt" ] || fail "no user copy of the Data folder"
# Checked as the user the program runs as: root may write any file, so its answer proves
# nothing.
$as_user test -w "$copy/Data/value/value.txt" || fail "the user's settings are not writable"
echo "user copy made in $copy"

# Without the launcher, straight from the read-only installed folder: the menu still comes.
home2=$work/home2
mkdir -p "$home2"
[ -z "$as_user" ] || chown 65534:65534 "$home2"
start "$root/lib/kelvora-crossword/kelvora-crossword" "$home2"
echo "started from the read-only program folder"
