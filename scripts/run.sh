#!/usr/bin/env bash
# Builds the plug-in (Release), installs the VST3 bundle and the VST 2.4
# plug-in where Linux hosts look for them, and runs tarnix_host on the
# installed bundle: a generated demo goes through the plug-in and the results
# land in build/demo/.
#
# For a normal user the bundle goes to ~/.vst3/ and TARNIX.so to ~/.vst/; run
# as root, to /usr/local/lib/vst3/ and /usr/local/lib/vst/. Safe to run
# again: the installed files are replaced.
# Usage: scripts/run.sh
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/run"
demo="$root/build/demo"

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTARNIX_SANITIZE= -DTARNIX_BUILD_TESTS=ON -DTARNIX_BUILD_HOST_TESTS=ON -DTARNIX_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$(nproc)" --target TARNIX_VST3 TARNIX_VST tarnix_host

bundle="$build/plugin/TARNIX_artefacts/Release/VST3/TARNIX.vst3"
vst2="$build/plugin/TARNIX_artefacts/Release/VST/TARNIX.so"
[ -d "$bundle" ] || { echo "run.sh: no bundle at $bundle" >&2; exit 1; }
[ -f "$vst2" ] || { echo "run.sh: no VST 2.4 plug-in at $vst2" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ]; then
    vst3_dir=/usr/local/lib/vst3
    vst2_dir=/usr/local/lib/vst
else
    vst3_dir="$HOME/.vst3"
    vst2_dir="$HOME/.vst"
fi

mkdir -p "$vst3_dir"
rm -rf "$vst3_dir/TARNIX.vst3"
cp -R "$bundle" "$vst3_dir/"
echo "Installed $vst3_dir/TARNIX.vst3"

mkdir -p "$vst2_dir"
install -m 0755 "$vst2" "$vst2_dir/TARNIX.so"
echo "Installed $vst2_dir/TARNIX.so"

mkdir -p "$demo"
"$build/tests/host/tarnix_host" "$vst3_dir/TARNIX.vst3" "$demo/tarnix-demo.wav"
echo "Demo audio written to $demo/"
