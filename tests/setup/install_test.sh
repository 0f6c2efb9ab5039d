#!/bin/bash
# The setup as a user runs it, in a fresh prefix: "setup.exe /S" installs into
# Program Files\Korvane, registers every server there, makes the shortcut and
# the installed-programs entry; the installed korvane.exe runs a Go (system
# information, one run, the real engine) to a report; "uninstall.exe /S"
# takes all of it away and leaves the results page and the settings alone.
#   install_test.sh SETUP_EXE BUILD_DIR PREFIX OUT_DIR
set -u
setup="$1"; build="$2"; prefix="$3"; out="$4"
tools="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools" && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$setup" ] || fail "no setup file $setup"

rm -rf "$prefix" "$out"
mkdir -p "$out"
"$tools/wine-session.sh" start "$prefix" || fail "wine session"
trap '"$tools/wine-session.sh" stop "$prefix"' EXIT
wine() { "$tools/wine-run.sh" --prefix "$prefix" "$@"; }
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }

dir="$prefix/drive_c/Program Files/Korvane"
windir='C:\Program Files\Korvane'
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvane.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvane'

# Every class of ours and the file that must serve it.
classes=(
  "002B304D-044B-11D1-B6DC-00609704842D KV98.dll"      # SystemInfo
  "9B5461B5-0061-11D1-B6D4-00609704842D KV98.dll"      # CpuTest
  "E7C9C549-0069-11D1-B6D4-00609704842D KV98.dll"      # VideoTest
  "E7C9C546-0069-11D1-B6D4-00609704842D KV98.dll"      # MemoryTest
  "67963C7F-01E0-11D1-B6D4-00609704842D KV98.dll"      # DiskTest
  "3E37E8FB-57A2-11D1-B703-00609704842D KV98.dll"      # AppSimTest
  "3926D479-125B-11D1-B6E0-00609704842D KorvanDD.dll"  # kvDD
  "35231483-E29D-11D2-A8C1-00A0C9119E22 KorvanDD.dll"  # kvDisco2
  "4BDDDF00-0E5F-11D1-B6DD-00609704842D KorvanGL.dll"  # kvGL
)
files=(korvane.exe Kv98.chm KV98.dll KorvanDD.dll KorvanGL.dll uninstall.exe)

# HKCR as text (reg export writes UTF-16).
export_classes() {
  rm -f "$out/classes.reg"
  wine reg export 'HKLM\Software\Classes' "$(winpath "$out/classes.reg")" /y >/dev/null ||
    fail "reg export"
  iconv -f UTF-16 -t UTF-8 "$out/classes.reg" | tr -d '\r' >"$1"
}
# The default value of HKCR\CLSID\{clsid}\InprocServer32 in an export.
server_of() {
  awk -v key="[HKEY_LOCAL_MACHINE\\\\Software\\\\Classes\\\\CLSID\\\\{$2}\\\\InprocServer32]" \
    '$0 == key { inkey = 1; next } /^\[/ { inkey = 0 } inkey && /^@=/ { print; exit }' "$1"
}

# The user's settings and a results page from before: both must outlive the uninstall.
wine reg add 'HKCU\Software\Korvane' /v WebSite /d 'http://www.example.test' /f >/dev/null ||
  fail "seeding the settings"

# -- install ------------------------------------------------------------------
wine "$(winpath "$setup")" /S || fail "setup /S exited with $?"
for f in "${files[@]}"; do [ -f "$dir/$f" ] || fail "not installed: $f"; done
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
grep -qaF "$windir\\korvane.exe" "$shortcut" || fail "the shortcut does not start $windir\\korvane.exe"
export_classes "$out/installed.txt"
for c in "${classes[@]}"; do
  set -- $c
  want="@=\"C:\\\\Program Files\\\\Korvane\\\\$2\""
  got="$(server_of "$out/installed.txt" "$1")"
  [ "$got" = "$want" ] || fail "class {$1}: InprocServer32 is '$got', not $want"
done
wine reg query "$uninstall_key" >"$out/entry.txt" || fail "no uninstall entry"
tr -d '\r' <"$out/entry.txt" >"$out/entry-lf.txt"
for v in "DisplayName REG_SZ Korvane" "DisplayVersion REG_SZ ${setup##*Korvane-}" \
  "Publisher REG_SZ Zentrix Labs" "DisplayIcon REG_SZ $windir\\korvane.exe,0" \
  "UninstallString REG_SZ \"$windir\\uninstall.exe\""; do
  v="${v%-setup.exe}"
  grep -qF "$(echo "$v" | sed 's/ REG_SZ /    REG_SZ    /')" "$out/entry-lf.txt" ||
    { cat "$out/entry-lf.txt" >&2; fail "uninstall entry lacks $v"; }
done
size_kb=$(( $(sed -n 's/.*EstimatedSize *REG_DWORD *0x\([0-9a-fA-F]*\).*/\1/p' "$out/entry-lf.txt" |
  tr a-f A-F | sed 's/^/16#/') ))
real_kb=$(( $(du -sk --apparent-size "$dir" | cut -f1) ))
[ "$size_kb" -gt $((real_kb / 2)) ] && [ "$size_kb" -lt $((real_kb * 2)) ] ||
  fail "EstimatedSize $size_kb KB, the folder holds $real_kb KB"

# -- a Go of the installed program ---------------------------------------------
wine "$build/tools/ui-driver/ui-driver.exe" launch "$windir\\korvane.exe" wait-splash-gone \
  boxes 1 repeat 1 go wait-done 120 report "$(winpath "$out/report.txt")" close wait-exit ||
  fail "the Go of the installed korvane.exe"
grep -q "^System Details" "$out/report.txt" || { cat "$out/report.txt" >&2; fail "no report"; }
page="$(find "$prefix/drive_c/users" -mindepth 3 -maxdepth 3 -ipath '*/desktop/Korvane Results.html' |
  head -n1)"
[ -f "$page" ] || fail "no results page on the desktop"
page_sum="$(md5sum <"$page")"

# -- uninstall ------------------------------------------------------------------
# The uninstaller runs a copy of itself from the temporary folder and returns
# at once; the removal is done when the folder is gone.
wine "$dir/uninstall.exe" /S || fail "uninstall /S exited with $?"
for _ in $(seq 1 120); do [ -e "$dir" ] || break; sleep 0.5; done
[ -e "$dir" ] && { ls -la "$dir" >&2; fail "the install folder is still there"; }
[ -e "$shortcut" ] && fail "the shortcut is still there"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is still there"
export_classes "$out/removed.txt"
for c in "${classes[@]}"; do
  set -- $c
  grep -qiF "[HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{$1}" "$out/removed.txt" &&
    fail "class key {$1} is still there"
done
grep -iF 'Program Files\\Korvane' "$out/removed.txt" && fail "a registry value still names the install folder"
# The type libraries of the engine, KorvanDD and KorvanGL, and the interface
# keys that name them.
for libid in 6C1E52A0-3B7D-4F0E-9A57-2D4B8E11C098 3926D46B-125B-11D1-B6E0-00609704842D \
  2F053DB8-5BF9-45F4-9814-AA82CCD308C8; do
  grep -iF "$libid" "$out/removed.txt" && fail "type library {$libid} is still registered"
done
[ -f "$page" ] && [ "$(md5sum <"$page")" = "$page_sum" ] || fail "the results page was touched"
wine reg query 'HKCU\Software\Korvane' /v WebSite | grep -q 'http://www.example.test' ||
  fail "the settings are gone"
echo "setup: installed ${#files[@]} files and ${#classes[@]} classes, ran a Go, removed them"
