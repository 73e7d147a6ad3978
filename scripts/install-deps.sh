#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git patch
    juce-modules-source fst-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev libcurl4-openssl-dev libc-ares-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    fonts-urw-base35
    xvfb openbox x11-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && exit 0

lock_timeout=600 # seconds
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# apt-get, waiting while another apt or dpkg holds the package manager's lock,
# as a freshly booted machine's own upgrade often does
apt_get()
{
    local waited=0 errors status
    errors="$(mktemp)"
    while true; do
        status=0
        DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout="$lock_timeout" "$@" 2>"$errors" || status=$?
        if [ "$status" -eq 0 ] || ! grep -q -E "Could not get lock|Unable to (acquire|lock)" "$errors" || [ "$waited" -ge "$lock_timeout" ]; then
            cat "$errors" >&2
            rm -f "$errors"
            return "$status"
        fi
        echo "Waiting for the package manager's lock ($waited s of at most $lock_timeout s): $(head -n 1 "$errors")"
        sleep 10
        waited=$((waited + 10))
    done
}

echo "Installing: ${missing[*]}"
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
