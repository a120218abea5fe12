#!/usr/bin/env bash
# Checks the bash completions the package installs against the programs they complete:
#   scripts/check-completions.sh ORVANE_CLI ORVANE_CONTROLLER
# Each completion file must register itself (complete -p); orvane-cli's must offer exactly the
# commands its --help lists, and for each command the options that command's --help lists;
# orvane-controller's must offer every option its --help lists. Needs bash-completion.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$1
controller=$2
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
source packaging/completions/orvane-cli
source packaging/completions/orvane-controller
failed=0

complete -p orvane-cli orvane-controller >/dev/null

# What completing the last of the words offers, sorted, one a line.
offered() {
  local function=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
# The long options a --help lists, sorted, but --help-all (the toolkit's options, which only
# the window's completion offers).
options_in() {
  "$@" | grep -oE '^ +(-[a-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+' | grep -vx -- --help-all |
    sort -u
}
expect() {
  local what=$1 got=$2 want=$3
  if [ "$got" != "$want" ]; then
    echo "$what: completion offers"$'\n'"$got"$'\n'"the program has"$'\n'"$want" >&2
    failed=1
  fi
}

commands=$("$cli" --help | sed -n '/^Commands/,/^Exit codes/p' | grep -oE '^  [a-z]+' | tr -d ' ' | sort)
[ "$(wc -l <<<"$commands")" -ge 6 ] || { echo "no commands in orvane-cli --help" >&2; exit 1; }
expect "orvane-cli commands" "$(offered _orvane_cli orvane-cli '')" "$commands"
expect "orvane-cli options" "$(offered _orvane_cli orvane-cli --)" "$(options_in "$cli" --help)"
for command in $commands; do
  expect "orvane-cli $command options" "$(offered _orvane_cli orvane-cli "$command" --)" \
    "$(options_in "$cli" "$command" --help)"
done
expect "orvane-cli goto nodes" "$(offered _orvane_cli orvane-cli goto '')" "$(seq 0 12 | sort)"
expect "orvane-controller options" \
  "$(offered _orvane_controller orvane-controller -- | grep -x -- '--[a-z-]*' | grep -vx -- --help-all)" \
  "$(QT_QPA_PLATFORM=offscreen options_in "$controller" --help)"
exit $failed
