#!/usr/bin/env bash
# The memory's fit against the reference optimiser (fit_oracle.mjs). The
# reference's Node binding is installed from the npm registry, at the
# version named here, into a folder beside the test tool (the build's), when
# it is missing there: it is a test's oracle, no package of the project's.
# `npm install` rather than a lock file with `npm ci`: the binding lists one
# optional package a platform, and npm's lock files refuse the ones the
# registry does not hold. Skipped (77) where there is no Node.
#
# usage: fit_oracle.sh SIMULATED_FIT
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tool=${1:?usage: fit_oracle.sh SIMULATED_FIT}
binding="@open-spaced-repetition/binding@0.5.0"
command -v node >/dev/null || { echo "SKIP: no node"; exit 77; }
oracle=$(cd "$(dirname "$tool")" && pwd)/fsrs-oracle
if [ ! -f "$oracle/node_modules/@open-spaced-repetition/binding/package.json" ]; then
  command -v npm >/dev/null || { echo "SKIP: no npm to install the reference optimiser"; exit 77; }
  mkdir -p "$oracle"
  npm install --prefix "$oracle" --no-save --no-package-lock --no-audit --no-fund "$binding"
fi
ZELVORA_FSRS_ORACLE=$oracle exec node "$source_dir/tests/memory/fit_oracle.mjs" "$tool"
