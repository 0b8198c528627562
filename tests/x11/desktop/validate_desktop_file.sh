#!/usr/bin/env bash
# Validates a desktop file and fails on anything the validator reports but a hint: errors, the
# errors it still lets pass ("will be fatal in the future", exit status 0) and warnings. Prints the
# report when it fails.
#   validate_desktop_file.sh <file.desktop>
set -uo pipefail
file=$1
report=$(desktop-file-validate "$file" 2>&1)
status=$?
problems=$(grep -v ': hint: ' <<<"$report")
if [ "$status" -ne 0 ] || [ -n "$problems" ]; then
  printf '%s\n' "$report" >&2
  echo "FAIL: desktop file $file: exit status $status" >&2
  exit 1
fi
