#!/usr/bin/env bash
# A bounded libFuzzer run over the command servers: their message handling,
# and one connection's passes under arbitrary arrivals, splits, closes and
# stops. The time (FUZZ_SECONDS, a minute by default) is shared between them.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
half=$(( (seconds + 1) / 2 ))
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target command_message_fuzzer connection_loop_fuzzer
run() {  # target [extra libFuzzer flags...]
  local target=$1; shift
  local corpus
  corpus=$(mktemp -d)
  trap 'rm -rf "$corpus"' RETURN
  echo "--- $target, ${half}s"
  ./build/fuzz/fuzz/"$target" -max_total_time="$half" -timeout=10 -rss_limit_mb=2048 "$@" "$corpus"
}
run command_message_fuzzer -dict=fuzz/command_message.dict
run connection_loop_fuzzer
