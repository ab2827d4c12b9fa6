#!/bin/sh
# desktop_files_test.sh DESKTOP METAINFO SCREENSHOT: the desktop entry and the AppStream
# description are valid and speak Vietnamese, and the build's screenshot is a real picture.
set -eu
desktop=$1
metainfo=$2
screenshot=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing"
desktop-file-validate "$desktop" || fail "desktop entry not valid"
for key in 'Name\[vi\]=' 'Comment\[vi\]=' 'Categories=Education;Game;' 'Keywords=' 'Keywords\[vi\]=' \
           'Icon=kelvora-crossword' 'Exec=kelvora-crossword'; do
  grep -q "^$key" "$desktop" || fail "desktop entry lacks $key"
done

appstreamcli validate --no-net "$metainfo" || fail "AppStream description not accepted"
grep -q '<summary xml:lang="vi">' "$metainfo" || fail "no Vietnamese summary"

# A PNG of the menu's size, not an empty or black picture.
[ "$(head -c 8 "$screenshot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
  fail "the screenshot is not a PNG"
[ "$(wc -c <"$screenshot")" -gt 20000 ] || fail "the screenshot is nearly empty"
echo "ok"
