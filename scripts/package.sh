#!/usr/bin/env bash
# Builds the Debian package into build/ (orvane-controller_<version>_<arch>.deb, its debug
# symbols in orvane-controller-dbgsym_<version>_<arch>.ddeb) and checks it as Debian does:
# lintian (no error, no warning), desktop-file-validate and appstreamcli validate. Any finding
# other than an informational one fails the run.
# It builds only what goes into the package (the three programs, their manual pages and the
# changelog), unless ORVANE_TESTS=ON asks for the whole build the test command makes anyway;
# it installs the build and check tools, and no MQTT broker.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
ORVANE_TESTS=${ORVANE_TESTS:-OFF} ORVANE_BUILD_QUIET=1 scripts/build.sh
build_dir=${ORVANE_BUILD_DIR:-build}
rm -f "$build_dir"/*.deb "$build_dir"/*.ddeb
(cd "$build_dir" && cpack -G DEB >/dev/null)
package=$(ls "$build_dir"/orvane-controller_*.deb)

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$package" "$contents"
desktop-file-validate "$contents"/usr/share/applications/*.desktop
appstreamcli validate --no-net --pedantic "$contents"/usr/share/metainfo/*.metainfo.xml
# Lintian warns that it runs as root, which CI does; that line is not a finding.
lintian --fail-on error,warning --display-info --pedantic "$package" 2> >(grep -v "running with root privileges" >&2)
echo "$package: lintian, desktop-file-validate and appstreamcli validate passed."
