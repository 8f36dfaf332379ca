#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as .clang-format says; lists the files that are not.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
# One clang-format process for the whole tree: starting one per file costs more than the check itself.
if report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1 >/dev/null); then
  echo "format: ${#files[@]} files as .clang-format says"
  exit 0
fi
mapfile -t unformatted < <(sed -nE 's/^(.+):[0-9]+:[0-9]+: error: .*/\1/p' <<<"$report" | sort -u)
if ((${#unformatted[@]} == 0)); then
  echo "format: clang-format failed:"
  echo "$report"
  exit 1
fi
echo "format: ${#unformatted[@]} files differ from .clang-format (run: clang-format -i <file>):"
printf '  %s\n' "${unformatted[@]}"
exit 1
