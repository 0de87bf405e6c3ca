#!/usr/bin/env bash
# Installs the Debian packages Slabway needs, only those that are missing.
# Safe to run on every build: it does nothing when everything is there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libspdlog-dev libfmt-dev nlohmann-json3-dev libglm-dev libstb-dev
  libsqlite3-dev sqlite3
  libbullet-dev
  libsdl2-dev libegl-dev libgl-dev libgles-dev libegl1-mesa-dev libgl1-mesa-dri
  libopenal-dev libvorbis-dev libfreetype-dev
  libcpp-httplib-dev libssl-dev
  fonts-dejavu-core fonts-wqy-microhei  # for tools/make_sprites; the game ships its fonts in assets/
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "deps: missing packages; run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
