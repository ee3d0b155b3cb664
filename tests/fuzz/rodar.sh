#!/usr/bin/env bash
# Runs every libFuzzer harness of a build folder configured with -DZEVUVAR_FUZZ=ON for SECONDS
# each (default 5), seeded from the fixtures and tests/fuzz/sementes (a CT-e whose element holds
# hundreds of attributes, TXT lines of thousands of characters, so that cost faults are in
# reach), which are read where they are (new inputs go to a temporary corpus). Stops at the first
# finding, leaving the input that triggered it as BUILD/fuzz-NAME-crash-* and the fuzzer's report
# in BUILD/fuzz-NAME.log.
#   tests/fuzz/rodar.sh [BUILD [SECONDS]]
set -euo pipefail
raiz="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$raiz/build-asan}" && pwd)"
segundos="${2:-5}"
shared="${ZEVUVAR_SHARED_DIR:-$raiz/../shared}"
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT

rodar() {
  local nome=$1 dicionario=$2
  shift 2
  mkdir -p "$corpus/$nome"
  if ! "$build/bin/$nome" -max_total_time="$segundos" -timeout=10 -rss_limit_mb=2048 \
      -dict="$dicionario" -artifact_prefix="$build/fuzz-$nome-" \
      "$corpus/$nome" "$@" >"$build/fuzz-$nome.log" 2>&1; then
    tail -n 60 "$build/fuzz-$nome.log"
    echo "$nome: finding, see $build/fuzz-$nome.log" >&2
    return 1
  fi
  echo "$nome: $(grep -o 'Done [0-9]* runs' "$build/fuzz-$nome.log" | grep -o '[0-9]*' ||
    echo '?') inputs in ${segundos}s, no finding"
}

rodar txt_fuzz "$raiz/tests/fuzz/txt.dict" "$raiz/tests/fixtures/txt" "$raiz/tests/fuzz/sementes"
rodar cte_fuzz "$raiz/tests/fuzz/xml.dict" "$raiz/tests/fixtures/xml" "$shared/fixtures/real-world" \
  "$raiz/tests/fuzz/sementes"
rodar retornos_fuzz "$raiz/tests/fuzz/xml.dict" "$shared/fixtures/real-world" "$raiz/tests/fuzz/sementes"
