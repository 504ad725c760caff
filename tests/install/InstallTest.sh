#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as an author would:
# the programs answer --version and --help, build a copy of the example
# project and install one of its setup packages on an emulated device.
# Usage: InstallTest.sh CMAKE BUILD_DIR VERSION WITH_WINDOWS
set -euo pipefail
cmake=$1 build=$2 version=$3 gui=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log"
bin=$prefix/bin
share=$prefix/share

echo "== the programs answer --version and --help"
for program in veltrix vxtool veltrix-device; do
    [ -x "$bin/$program" ] || fail "$program not installed"
    first=$("$bin/$program" --version | head -n 1)
    [ "$first" = "$program (Veltrix) $version" ] || fail "$program --version: $first"
    "$bin/$program" --help | head -n 1 | grep -q "^Usage: $program " ||
        fail "$program --help does not start with its usage"
    status=0
    "$bin/$program" --no-such-option > "$work/out" 2> "$work/err" || status=$?
    [ "$status" = 2 ] || fail "$program with an unknown option: exit $status"
    [ ! -s "$work/out" ] && [ "$(wc -l < "$work/err")" = 1 ] &&
        grep -q -- "--no-such-option.*--help" "$work/err" ||
        fail "$program with an unknown option: $(cat "$work/err")"
done
"$bin/vxtool" help verify | head -n 1 | grep -qx "Usage: vxtool verify SETUP.exe" ||
    fail "vxtool help verify"

echo "== the files a desktop and the manual look for"
for file in bin/DefIcon.ico \
            share/applications/example.orlin.veltrix.desktop \
            share/metainfo/example.orlin.veltrix.metainfo.xml \
            share/mime/packages/veltrix.xml \
            share/icons/hicolor/scalable/apps/veltrix.svg \
            share/icons/hicolor/48x48/apps/veltrix.png \
            share/man/man1/veltrix.1.gz share/man/man1/vxtool.1.gz \
            share/man/man1/veltrix-device.1.gz \
            share/doc/veltrix/README.md share/doc/veltrix/copyright \
            share/doc/veltrix/examples/hello/Hello.vxp; do
    [ -s "$prefix/$file" ] || fail "$file missing"
done
if [ "$gui" = ON ]; then
    head -c 5 "$share/doc/veltrix/Tutorial.pdf" | grep -q '^%PDF-' || fail "Tutorial.pdf missing"
fi
file -b "$share/icons/hicolor/48x48/apps/veltrix.png" | grep -q "PNG image data, 48 x 48" ||
    fail "the 48x48 icon is not a 48x48 PNG"

desktop-file-validate "$share/applications/example.orlin.veltrix.desktop"
grep -qx "MimeType=application/x-veltrix-project;" "$share/applications/example.orlin.veltrix.desktop" ||
    fail "the desktop entry does not open projects"
xmllint --noout "$share/mime/packages/veltrix.xml"
# The shared MIME database takes the type: by the extension and by the magic.
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/veltrix.xml" "$work/mime/packages/"
update-mime-database "$work/mime"
grep -q "application/x-veltrix-project:\*\.vxp" "$work/mime/globs2" || fail "no *.vxp glob"
grep -q "application/x-veltrix-project" "$work/mime/magic" || fail "no kVX1 magic"

echo "== the installed programs build the example and install it on a device"
cp -r "$share/doc/veltrix/examples/hello" "$work/hello"
"$bin/veltrix" /build "$work/hello/Hello.vxp" > "$work/report.txt" 2> "$work/progress.txt"
grep -q "The packages were built successfully." "$work/report.txt" || fail "no build report"
for cpu in ARM MIPS SH3 X86; do
    "$bin/vxtool" verify "$work/hello/output/Hello Veltrix.$cpu.exe" > /dev/null
done
"$bin/veltrix-device" run "$work/hello/output/Hello Veltrix.ARM.exe" --device "$work/device" \
    --script auto > "$work/device.txt"
[ -s "$work/device/Program Files/Hello for ARM/hello.bin" ] || fail "nothing installed"

echo "ok"
