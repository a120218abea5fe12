#!/usr/bin/env bash
# Installs the Debian packages the project needs; does nothing when they are all there.
#   scripts/install-deps.sh run       only what building and running the programs needs
#   scripts/install-deps.sh package   that, and what the manual pages and the package checks need
#   scripts/install-deps.sh           all that, and what the tests and fuzzing need
# Packages are installed without their recommended ones: each list names all it needs.
# Installing needs root rights once: as root this runs apt-get itself, as a sudoer through
# sudo; any other user is shown the exact command to run as root, and nothing is installed.
# apt's and dpkg's progress goes to a log that is printed in full only if installing fails.
set -euo pipefail

# One package a line, so that additions merge cleanly.
run_packages=(
  g++
  cmake
  ninja-build
  qt6-base-dev
  qt6-serialport-dev
  qt6-svg-dev
  qt6-charts-dev
  # Qt's CMake files for Charts need OpenGL's, which qt6-base-dev only recommends.
  libqt6opengl6-dev
  libqt6sql6-sqlite
  # The window's platform plugins: Qt only recommends them.
  qt6-qpa-plugins
  libgl-dev
  libmosquitto-dev
  pkg-config
  fonts-dejavu-core
)
package_packages=(
  scdoc
  lintian
  desktop-file-utils
  appstream
)
test_packages=(
  clang-14
  libclang-rt-14-dev
  librapidcheck-dev
  bash-completion
  # systemd-analyze, which checks the bridge's unit templates.
  systemd
  mosquitto
  mosquitto-clients
  openssl
  xvfb
  dbus-daemon
  xdotool
  libxcb1-dev
)

case "${1:-all}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh [run|package]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# A sudoer: one who may run sudo without a password now, or who is in an administrators'
# group (sudo asks for the password). Anyone else would only get sudo's refusal.
may_use_sudo() {
  command -v sudo >/dev/null 2>&1 || return 1
  sudo -n true 2>/dev/null && return 0
  id -nG | tr ' ' '\n' | grep -qxE 'sudo|admin|wheel' || return 1
  echo "Installing Debian packages needs root rights: sudo asks for your password." >&2
  sudo -v
}

install_command="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif may_use_sudo; then
  as_root=(sudo)
else
  {
    echo "These Debian packages are missing: ${missing[*]}"
    echo "Installing them needs root rights once. Run this command (it asks for root's"
    echo "password), then start this script again:"
    echo
    echo "  su -c '$install_command'"
  } >&2
  exit 1
fi

log=$(mktemp "${TMPDIR:-/tmp}/orvane-install-deps.XXXXXX.log")
echo "Installing Debian packages: ${missing[*]} (this can take a few minutes)"
if ! { "${as_root[@]}" apt-get update -q &&
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "Installing the packages failed (the output above is also in $log)." >&2
  exit 1
fi
rm -f "$log"

# The tests start a broker of their own when they need one: a broker this script installed is
# neither left running nor started at boot. (A broker that was installed before is left alone.)
if [[ " ${missing[*]} " == *" mosquitto "* ]]; then
  {
    "${as_root[@]}" deb-systemd-helper disable mosquitto.service
    "${as_root[@]}" update-rc.d mosquitto disable
    if [ -d /run/systemd/system ]; then
      "${as_root[@]}" systemctl stop mosquitto.service
    else
      "${as_root[@]}" invoke-rc.d mosquitto stop
    fi
  } >>"$log" 2>&1 || true
  rm -f "$log"
fi
echo "Installed."
