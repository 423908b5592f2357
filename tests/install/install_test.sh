#!/bin/sh
# Installs into a temporary prefix, starts the installed program headless,
# sees its welcome window and checks the desktop files.
set -eu
build="$1"
source="$2"
prefix=$(mktemp -d)
home=$(mktemp -d)
manifest="$build/install_manifest.txt"
# The user's own installation manifest (for make uninstall) must survive this test.
[ -f "$manifest" ] && cp "$manifest" "$prefix.manifest"
restore() {
    if [ -f "$prefix.manifest" ]; then mv "$prefix.manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$prefix" "$home"
}
trap restore EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/kavex-zerud bin/kavex-zerud-ccna lib/kavex-zerud/kavex lib/kavex-zerud/kavex_ccna lib/kavex-zerud/q_bottom.ini \
         lib/kavex-zerud/EULA.txt lib/kavex-zerud/juniper/blank.htm share/applications/kavex-zerud.desktop \
         share/metainfo/kavex-zerud.metainfo.xml share/icons/hicolor/scalable/apps/kavex-zerud.svg \
         share/icons/hicolor/48x48/apps/kavex-zerud.png lib/kavex-zerud/docs/guide/index.html \
         lib/kavex-zerud/docs/guide/keyboard.html lib/kavex-zerud/docs/screenshots/welcome.png; do
    [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done

out=$(HOME="$home" QT_QPA_PLATFORM=offscreen KAVEX_EXIT_AFTER_START=1 timeout 120 "$prefix/bin/kavex-zerud" 2>/dev/null)
echo "$out"
echo "$out" | grep -q "welcome window:  Practice Test for: Juniper JNCIS Test #1" || { echo "no welcome window"; exit 1; }
# Started from the launcher, the student's files land in the home folder.
[ -f "$home/file.wrt" ] || { echo "the program did not run in the home folder"; exit 1; }

# A question file named relative to the folder the command is given in.
work=$(mktemp -d "$home/work.XXXXXX")
cp "$source/tests/bank/fixtures/questionfiles/features.gift" "$work/my questions.gift"
out=$(cd "$work" && env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen KAVEX_EXIT_AFTER_START=1 timeout 120 "$prefix/bin/kavex-zerud" --bank "my questions.gift" 2>/dev/null)
echo "$out" | grep -q "welcome window:  Practice Test for: my questions" || { echo "--bank did not open the file: $out"; exit 1; }
[ -f "$home/.local/share/kavex-zerud/banks/my questions/bank.json" ] || { echo "the bank was not stored in the data folder"; exit 1; }

desktop-file-validate "$prefix/share/applications/kavex-zerud.desktop" "$prefix/share/applications/kavex-zerud-ccna.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/kavex-zerud.metainfo.xml" >/dev/null
echo "installation ok"
