#!/usr/bin/env bash
# Installs what building, running and testing need: Debian packages (only those missing)
# and the npm packages of package-lock.json. Safe to run again; needs root for apt.
set -euo pipefail
cd "$(dirname "$0")/.."

APT_PACKAGES=(
  build-essential cmake pkg-config ninja-build
  libwebkit2gtk-4.1-dev nlohmann-json3-dev libgtest-dev
  xvfb xauth x11-utils xdotool webkit2gtk-driver
  chromium fonts-dejavu-core fonts-noto-color-emoji
  imagemagick poppler-utils libreoffice-writer-nogui python3
  nodejs npm
)

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  if ! command -v node >/dev/null 2>&1; then :; else
    # A machine with its own Node.js keeps it; Debian's nodejs/npm are only for machines without one.
    filtered=()
    for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
    missing=("${filtered[@]}")
  fi
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
