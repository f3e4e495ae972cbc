#!/bin/sh
# Installs, where it is missing, what building and running Vellomar needs on Debian 12; with
# --tests also what building and running its tests needs. Uses apt-get as root, else via sudo.
#
#   ./scripts/setup.sh [--tests]
set -eu

# Building and running: the compiler, Qt, the beep, the windows' and the manual's font, and gdbus,
# which the action scripts use where busctl (part of systemd) is missing.
packages="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
libcanberra-dev sound-theme-freedesktop fonts-dejavu-core libglib2.0-bin"

# The tests: GoogleTest and benchmarks, a private X server with a tray host and clicks,
# screenshots, the action scripts against a mock logind on a private bus (busctl), the desktop
# entry check, the manual read back, the common desktop fonts, and the formatter.
test_packages="libgtest-dev libbenchmark-dev xvfb xauth trayer xdotool x11-utils imagemagick
dbus systemd python3 python3-dbusmock desktop-file-utils poppler-utils fonts-cantarell
fonts-noto-core clang-format"

case "${1:-}" in
--tests) packages="$packages $test_packages" ;;
"") ;;
*)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "Missing:$missing" >&2
    echo "Run this as root, or install sudo, to have them installed." >&2
    exit 1
fi
echo "Installing:$missing"
$sudo apt-get update
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
