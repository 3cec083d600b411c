#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  juce-modules-source-data dpf-source
  librsvg2-dev libx11-dev libxkbcommon-dev libgl-dev libcurl4-openssl-dev
  fonts-roboto-unhinted libsndfile1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libebur128-dev
  xvfb libgl1-mesa-dri libglx-mesa0 xauth
  openssl python3 ca-certificates
  ardour python3-numpy python3-soundfile
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
