#!/usr/bin/env bash
# Checks the bridge's systemd unit templates as an administrator's systemd would read them:
#   scripts/check-service.sh ORVANE_CLI
# ORVANE_CLI is the built orvane-cli, put in place of /usr/bin/orvane-cli so that
# `systemd-analyze verify` can check the command. Fails when verify reports anything, when
# `systemd-analyze security` rates a template above 2.0, when a manual page the units name has
# no source in docs/man, when the two templates' hardening lines differ, or when the by-id
# template's device unit is not the one systemd makes for the by-id path.
# Needs no running systemd (both checks run offline).
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "${1:?usage: scripts/check-service.sh ORVANE_CLI}")
max_exposure=20 # tenths: 2.0
units=(orvane-bridge@.service orvane-bridge-by-id@.service)
instances=(ttyUSB0 'usb\x2dFTDI_FT232R_USB_UART_A10K5Q9E\x2dif00\x2dport0')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

for i in "${!units[@]}"; do
  unit=${units[$i]}
  sed "s#/usr/bin/orvane-cli#$cli#" "packaging/$unit" >"$work/$unit"
  instance=$work/${unit/@/@${instances[$i]}}
  cp "$work/$unit" "$instance"
  # verify's status stays 0 for some findings (an unknown line is only a warning): any output
  # at all is a finding. --man=no: the pages are checked against docs/man below.
  if ! report=$(systemd-analyze verify --man=no "$work/$unit" "$instance" 2>&1) || [ -n "$report" ]; then
    echo "$unit: systemd-analyze verify: ${report:-failed}" >&2
    failed=1
  fi
  if ! systemd-analyze security --offline=yes --threshold=$max_exposure --no-pager \
    "$work/$unit" >"$work/security" 2>&1; then
    cat "$work/security" >&2
    echo "$unit: systemd-analyze security rates it above 2.0" >&2
    failed=1
  else
    echo "$unit: $(grep -o 'exposure level.*' "$work/security")"
  fi
  # An enabled instance is started by the device it binds to.
  if [ "$(sed -n 's/^BindsTo=//p' "packaging/$unit")" != "$(sed -n 's/^WantedBy=//p' "packaging/$unit")" ]; then
    echo "$unit: WantedBy= is not the device of BindsTo=" >&2
    failed=1
  fi
  for page in $(sed -n 's/^Documentation=//p' "packaging/$unit"); do
    name=${page#man:}
    source=docs/man/${name%(*}.${name//[^0-9]/}.scd
    [ -f "$source" ] || {
      echo "$unit: $page has no source $source" >&2
      failed=1
    }
  done
done

# The hardening block is the same in both templates but for the device each one allows and is
# wanted by.
hardening() { sed -n '/^# What the bridge needs/,$p' "packaging/$1" | grep -vE '^(DeviceAllow|WantedBy)='; }
if ! diff <(hardening "${units[0]}") <(hardening "${units[1]}") >&2; then
  echo "the templates' hardening lines differ" >&2
  failed=1
fi

# The by-id template binds to the device unit systemd makes for the by-id path.
by_id=usb-FTDI_FT232R_USB_UART_A10K5Q9E-if00-port0
bound=$(sed -n 's/^BindsTo=//p' "packaging/${units[1]}")
bound=${bound//%i/$(systemd-escape "$by_id")}
expected=$(systemd-escape --path --suffix=device "/dev/serial/by-id/$by_id")
if [ "$bound" != "$expected" ]; then
  echo "${units[1]} binds to $bound, systemd names the device $expected" >&2
  failed=1
fi
# The instance the documented command makes stands for the plain by-id name (%I).
instance=$(systemd-escape --template "${units[1]}" "$by_id")
if [ "$(systemd-escape --unescape --instance "$instance")" != "$by_id" ]; then
  echo "$instance does not stand for $by_id" >&2
  failed=1
fi
# The documented enable command, run on a scratch root, hangs the instance on that device.
mkdir -p "$work/root/etc/systemd/system" "$work/root/usr/lib/systemd/system"
cp "packaging/${units[1]}" "$work/root/usr/lib/systemd/system/"
systemctl --root="$work/root" enable "$instance" >/dev/null 2>&1
if [ ! -L "$work/root/etc/systemd/system/$expected.wants/$instance" ]; then
  echo "systemctl enable $instance does not make $expected want it" >&2
  failed=1
fi
exit $failed
