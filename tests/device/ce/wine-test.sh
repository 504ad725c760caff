#!/usr/bin/env bash
# The X86 device runtime under Wine, through the launcher and stand-ins of
# this folder (built by the X86 device runtime sub-build).
#
#   wine-test.sh prefix  WORK                       make the Wine prefix (once per run)
#   wine-test.sh noui    WORK HARNESS SETUP.exe CABS_DIR
#   wine-test.sh welcome WORK HARNESS SETUP.exe
#
# Exit 77 (skipped) when Wine or 32-bit programs cannot run here.
set -euo pipefail

mode=$1
work=$2
export WINEPREFIX="$work/prefix" WINEARCH=win32 WINEDEBUG=-all
# A crash ends the run instead of waiting in the debugger; no Mono/Gecko prompts.
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"

skip() { echo "SKIPPED: $*"; exit 77; }
command -v wine > /dev/null || skip "wine is not installed (scripts/setup installs wine and wine32)"
/lib/ld-linux.so.2 --version > /dev/null 2>&1 ||
  skip "this machine cannot run 32-bit programs (the kernel has no 32-bit support), so 32-bit Wine cannot start"

winpath() { echo "Z:$1" | tr / '\\'; }

if [ "$mode" = prefix ]; then
  rm -rf "$WINEPREFIX"
  mkdir -p "$work"
  timeout 180 wineboot -i > "$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
  exit 0
fi

harness=$3
setup=$4
[ -f "$WINEPREFIX/system.reg" ] || { echo "no Wine prefix: run the prefix step first"; exit 1; }
run="$work/$mode"
rm -rf "$run"
mkdir -p "$run/app" "$run/device/Windows" "$run/record"
cp "$harness"/celaunch.exe "$harness"/COREDLL.dll "$harness"/COMMCTRL.dll \
   "$harness"/htmlview.dll "$harness"/aygshell.dll "$run/app/"
cp "$harness/wceload.exe" "$run/device/Windows/wceload.exe"
cp "$setup" "$run/device/setup.exe"
export VX_CE_ROOT VX_CE_RECORD VX_CE_DEBUG_LOG
VX_CE_ROOT=$(winpath "$run/device")
VX_CE_RECORD=$(winpath "$run/record")
VX_CE_DEBUG_LOG=$(winpath "$run/record/debug.txt")

if [ "$mode" = noui ]; then
  cabs=$5
  status=0
  timeout 60 wine "$run/app/celaunch.exe" "$(winpath "$run/device/setup.exe")" /noui \
    > "$run/out.txt" 2>&1 || status=$?
  cat "$run/out.txt"
  [ -f "$run/record/debug.txt" ] && { echo "debug output:"; cat "$run/record/debug.txt"; }
  [ "$status" -eq 0 ] || { echo "FAILED: exit code $status"; exit 1; }
  [ -f "$run/record/wceload-command-line.txt" ] || { echo "FAILED: wceload was not started"; exit 1; }
  line=$(cat "$run/record/wceload-command-line.txt")
  [ "$line" = '\eCABFILE.cab' ] || { echo "FAILED: wceload got '$line'"; exit 1; }
  found=no
  for cab in "$cabs"/*.cab; do cmp -s "$cab" "$run/record/cabinet.bin" && found=yes; done
  [ "$found" = yes ] || { echo "FAILED: the temporary cabinet is none of the project's cabinets"; exit 1; }
  [ ! -e "$run/device/eCABFILE.cab" ] || { echo "FAILED: the temporary cabinet was left"; exit 1; }
  echo "OK: wceload got '\\eCABFILE.cab' and the project's cabinet"
  exit 0
fi

# welcome: the first page on an X server of our own, as a screenshot.
command -v Xvfb > /dev/null || skip "Xvfb is not installed (scripts/setup installs xvfb)"
display=:$(( 60 + RANDOM % 30 ))
Xvfb "$display" -screen 0 640x480x24 > "$run/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2> /dev/null || true; [ -n "${app:-}" ] && kill "$app" 2> /dev/null || true' EXIT
export DISPLAY=$display
sleep 1
wine "$run/app/celaunch.exe" "$(winpath "$run/device/setup.exe")" "" > "$run/out.txt" 2>&1 &
app=$!
for _ in $(seq 1 40); do
  xwininfo -root -tree 2> /dev/null | grep -q '"Hello Veltrix' && break
  sleep 0.5
done
sleep 2
xwd -root -silent > "$run/welcome.xwd"
convert "$run/welcome.xwd" "$work/welcome.png" 2> /dev/null || true
xwininfo -root -tree | grep '"Hello Veltrix' || { echo "FAILED: no setup window"; cat "$run/out.txt"; exit 1; }
WINEPREFIX="$WINEPREFIX" wineserver -k || true
echo "OK: the Welcome page is in $work/welcome.png"
