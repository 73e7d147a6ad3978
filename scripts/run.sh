#!/usr/bin/env bash
# Builds the plug-in (Release), installs the VST3 bundle where Linux hosts look
# for it, and runs tarnix_host on the installed bundle: a generated demo goes
# through the plug-in and the results land in build/demo/.
#
# The bundle goes to ~/.vst3/ for a normal user and to /usr/local/lib/vst3/
# when run as root. Safe to run again: the installed bundle is replaced.
# Usage: scripts/run.sh
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/run"
demo="$root/build/demo"

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTARNIX_SANITIZE= -DTARNIX_BUILD_TESTS=ON -DTARNIX_BUILD_HOST_TESTS=ON -DTARNIX_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$(nproc)" --target TARNIX_VST3 tarnix_host

bundle="$build/plugin/TARNIX_artefacts/Release/VST3/TARNIX.vst3"
[ -d "$bundle" ] || { echo "run.sh: no bundle at $bundle" >&2; exit 1; }

if [ "$(id -u)" -eq 0 ]; then
    vst3_dir=/usr/local/lib/vst3
else
    vst3_dir="$HOME/.vst3"
fi

mkdir -p "$vst3_dir"
rm -rf "$vst3_dir/TARNIX.vst3"
cp -R "$bundle" "$vst3_dir/"
echo "Installed $vst3_dir/TARNIX.vst3"

mkdir -p "$demo"
"$build/tests/host/tarnix_host" "$vst3_dir/TARNIX.vst3" "$demo/tarnix-demo.wav"
echo "Demo audio written to $demo/"
