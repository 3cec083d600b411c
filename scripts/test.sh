#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (editor tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build="${ELV_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
# Mesa keeps a shader cache; keep it out of the user's home.
cache="$(mktemp -d)"
trap 'rm -rf "$cache"' EXIT
export XDG_CACHE_HOME="$cache"
# Plug-in instances made by tests check for updates in the background: the opt-out marker in a
# throw-away maker folder keeps them off the network and out of the user's folders.
mkdir -p "$cache/maker"
: > "$cache/maker/updates-off"
export QUISTLEDEN_DATA_FOLDER="$cache/maker"
xvfb-run -a -s "-screen 0 1920x1200x24" \
  ctest --test-dir "$build" --output-on-failure --timeout 600 -j"$(nproc)"
