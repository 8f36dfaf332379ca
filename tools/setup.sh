#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, runs and tests with. Installs only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache mold pkg-config clang clang-format libclang-rt-14-dev
  libwxgtk3.2-dev libgtk-3-dev libxtst-dev libexpat1-dev libpng-dev libjpeg-dev zlib1g-dev
  portaudio19-dev libportmidi-dev libjack-jackd2-dev libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev fonts-dejavu-core libpango1.0-dev libgdk-pixbuf-2.0-dev poppler-utils
  xvfb xauth xdotool x11-utils imagemagick jackd2 sox procps
  ardour qtractor dpf-plugins-vst lsp-plugins-vst dragonfly-reverb-vst libzita-convolver-dev libasound2-dev
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
# As root apt-get runs directly; otherwise through sudo, keeping the environment for the non-interactive front end.
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo -E)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
