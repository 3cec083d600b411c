#!/usr/bin/env bash
# The main job: installs what is missing, builds the module and the render tool, installs the
# bundle into ~/.vst3 and renders the built-in example through the installed bundle.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build="${ELV_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target Elvarossine elvarossine-render

bundle="$build/Elvarossine.vst3"
if [ ! -f "$bundle/Contents/x86_64-linux/Elvarossine.so" ]; then
  echo "build.sh: the build produced no $bundle" >&2
  exit 1
fi
# Replace the installed bundle as a whole, so that no file of an older build stays behind.
target_dir="$HOME/.vst3"
mkdir -p "$target_dir"
staging="$(mktemp -d "$target_dir/.Elvarossine.vst3.XXXXXX")"
trap 'rm -rf "$staging"' EXIT
chmod 755 "$staging"
cp -R "$bundle/." "$staging/"
rm -rf "$target_dir/Elvarossine.vst3"
mv "$staging" "$target_dir/Elvarossine.vst3"
trap - EXIT
echo "Installed $target_dir/Elvarossine.vst3"

out="$build/example-out.wav"
# The example puts all three stages to work: the Smoother's 2.5 kHz node lowered onto the
# example's resonance (a node's threshold of 12 dB is neutral), a wider image, and the true-peak
# limiter holding the loud drums under -1 dBTP.
"$build/elvarossine-render" --bundle "$target_dir/Elvarossine.vst3" \
  --set "Smoother Depth=60" --set "Node 4 Threshold=3" --set "Width=30" \
  --set "Limiter Threshold=-4" --set "Limiter Ceiling=-1" --set "Limiter True Peak=on" "$out"
