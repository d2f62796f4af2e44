#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: when
# everything is present it neither updates the package lists nor installs.
# Further packages may be named as arguments.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    libgtest-dev libgmock-dev
    libfox-1.6-dev libglew-dev libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev
    libcminpack-dev python3.11-dev xvfb calculix-ccx calculix-ccx-test
    libgl1-mesa-dri fonts-dejavu-core libfontconfig-dev
    fonts-lmodern
    xdotool x11-utils libx11-dev
    python3-markdown
    gmsh
    clang libclang-rt-14-dev lld
    "$@"
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
