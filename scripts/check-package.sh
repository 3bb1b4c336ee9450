#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it without
# installing it on this machine:
#  - what it holds and where: the program in /usr/lib/zem-terminal, the
#    links in /usr/bin and beside the program, all files root's and not
#    writable by others, the dependencies;
#  - desktop-file-validate, appstreamcli validate and lintian (no errors);
#  - in a folder where the package is unpacked, its postinst run with that
#    folder as DPKG_ROOT makes the shared list, with the group and modes the
#    operators need, and a second run (an upgrade) leaves it as it is;
#  - zem-terminal, started through its link in usr/bin on the offscreen
#    platform, opens the list through the link beside the program and reads
#    the row put there (seen with strace);
#  - saves through that link keep the link, the list's mode and group, as
#    root and as an operator in the group dialout (test_sharedlistfile).
# Parts that need root (ownership, another user) run through sudo when this
# script is not run as root.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh dpkg-dev file lintian desktop-file-utils appstream strace procps

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
fail() {
  echo "check-package: $*" >&2
  exit 1
}
step() {
  echo "== check-package: $*"
}

deb="$(scripts/package.sh | tail -n 1)"
[ -f "$deb" ] || fail "scripts/package.sh printed no .deb: $deb"
step "built $deb"

work="$(mktemp -d)"
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  as_root rm -rf "$work"
}
trap cleanup EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"
dpkg-deb -e "$deb" "$work/control"

step "contents"
program_dir="$root/usr/lib/zem-terminal"
list_link="$program_dir/ZEMparam.txt"
[ -f "$program_dir/zem-terminal" ] && [ -x "$program_dir/zem-terminal" ] || fail "no program in /usr/lib/zem-terminal"
[ "$(readlink "$root/usr/bin/zem-terminal")" = ../lib/zem-terminal/zem-terminal ] \
  || fail "/usr/bin/zem-terminal is not the link to the program"
[ "$(readlink "$list_link")" = /var/lib/zem-terminal/ZEMparam.txt ] \
  || fail "ZEMparam.txt beside the program is not the link to the shared list"
[ -x "$root/usr/bin/zem-board-sim" ] || fail "no zem-board-sim"
for file in usr/share/applications/zem-terminal.desktop usr/share/metainfo/hu.zem.terminal.metainfo.xml \
    usr/share/man/man1/zem-terminal.1.gz usr/share/man/man1/zem-board-sim.1.gz \
    usr/share/doc/zem-terminal/copyright usr/share/doc/zem-terminal/changelog.Debian.gz \
    usr/share/doc/zem-terminal/99-zem-com1.rules.example; do
  [ -f "$root/$file" ] || fail "missing /$file"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/zem-terminal.png"
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "no ${size}x${size} PNG icon"
done
file "$program_dir/zem-terminal" | grep -q ', stripped' || fail "the program is not stripped"
# Every entry root's; nothing but a link writable by group or others.
dpkg-deb --fsys-tarfile "$deb" | tar -tv --numeric-owner -f - >"$work/listing"
awk '$2 != "0/0" || ($1 !~ /^l/ && $1 ~ /^.....w|^........w/)' "$work/listing" >"$work/bad-entries"
[ ! -s "$work/bad-entries" ] || fail "entries not root's or writable by others: $(cat "$work/bad-entries")"
depends="$(dpkg-deb -f "$deb" Depends)"
for package in fonts-liberation2 qt6-translations-l10n qt6-qpa-plugins libqt6widgets6 libqt6serialport6; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

step "desktop entry and AppStream metainfo"
desktop-file-validate "$root/usr/share/applications/zem-terminal.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/hu.zem.terminal.metainfo.xml"

step "lintian"
lintian --fail-on error "$deb"

step "postinst in the unpacked root"
shared="$root/var/lib/zem-terminal"
as_root env DPKG_ROOT="$root" sh "$work/control/postinst" configure
[ "$(stat -c '%U:%G %a' "$shared")" = "root:dialout 2775" ] || fail "shared folder: $(stat -c '%U:%G %a' "$shared")"
[ "$(stat -c '%U:%G %a %s' "$shared/ZEMparam.txt")" = "root:dialout 664 0" ] \
  || fail "shared list: $(stat -c '%U:%G %a %s' "$shared/ZEMparam.txt")"
# The link beside the program leads into this root, as it does into / on
# an installed system.
ln -sfn "$root$(readlink "$list_link")" "$list_link"
row='< check-package > P0:4321,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>'
printf '%s\r\n' "$row" | as_root tee "$shared/ZEMparam.txt" >/dev/null
as_root env DPKG_ROOT="$root" sh "$work/control/postinst" configure
[ "$(cat "$shared/ZEMparam.txt")" = "$row"$'\r' ] || fail "a second postinst changed the shared list"

step "zem-terminal starts from usr/bin and reads the list through the link"
# The program runs until it is ended; it is watched until it has read the
# row (or has ended by itself) and then ended.
QT_QPA_PLATFORM=offscreen strace -f -qq -s 512 -e trace=openat,read,pread64 -o "$work/strace" \
  "$root/usr/bin/zem-terminal" >"$work/program.out" 2>&1 &
strace_pid=$!
for _ in $(seq 1200); do
  program_pid="$(pgrep -P "$strace_pid" || true)"
  grep -qF "P0:4321" "$work/strace" 2>/dev/null && break
  kill -0 "$strace_pid" 2>/dev/null || break
  sleep 0.1
done
[ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
wait "$strace_pid" || true
# Ended that way, the program leaves its lock on the serial port behind
# (a later start sees that it is stale); remove it.
for lock in /var/lock/LCK..*; do
  if [ -n "$program_pid" ] && [ -f "$lock" ] && [ "$(head -n 1 "$lock")" = "$program_pid" ]; then
    rm -f "$lock"
  fi
done
program_pid=""
grep -qE "openat\(AT_FDCWD, \"$list_link\", O_RDONLY[^)]*\) = [0-9]+$" "$work/strace" \
  || fail "zem-terminal did not open $list_link; its output: $(cat "$work/program.out")"
grep -qF "P0:4321" "$work/strace" || fail "zem-terminal did not read the row from the shared list"

step "saves through the link keep it, as root and as an operator"
cmake --build build --target test_sharedlistfile >/dev/null
cp build/tests/test_sharedlistfile "$work/"
chmod 755 "$work"
as_root env ZEM_TEST_PROGRAM_FOLDER="$program_dir" "$work/test_sharedlistfile"
dialout_gid="$(getent group dialout | cut -d: -f3)"
operator=(as_root setpriv --reuid=65534 --regid=65534 --groups="$dialout_gid" --inh-caps=-all env HOME="$work")
"${operator[@]}" sh -c "! touch '$program_dir/x' 2>/dev/null" || fail "an operator can write the program folder"
"${operator[@]}" ZEM_TEST_PROGRAM_FOLDER="$program_dir" "$work/test_sharedlistfile"

step "all package checks passed"
