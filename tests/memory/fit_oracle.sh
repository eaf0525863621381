#!/usr/bin/env bash
# The memory's fit against the reference optimiser (fit_oracle.mjs), with
# the reference's Node binding installed among the web page's development
# packages when it is missing. Skipped (77) where there is no Node.
#
# usage: fit_oracle.sh SIMULATED_FIT
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tool=${1:?usage: fit_oracle.sh SIMULATED_FIT}
command -v node >/dev/null || { echo "SKIP: no node"; exit 77; }
if [ ! -d "$source_dir/web/node_modules/@open-spaced-repetition/binding" ]; then
  command -v npm >/dev/null || { echo "SKIP: no npm to install the reference optimiser"; exit 77; }
  (cd "$source_dir/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
exec node "$source_dir/tests/memory/fit_oracle.mjs" "$tool"
