#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (editor tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build="${ELV_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
source scripts/test-env.sh
elv_test_environment
elv_run_tests "$build" 600 "$(nproc)"
