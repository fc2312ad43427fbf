#!/usr/bin/env bash
# ./fuzz.sh [SECONDS [TARGET ...]]: builds the fuzz targets with clang and libFuzzer
# (build/fuzz), writes the seeds, and runs every target (or those named) SECONDS seconds
# (default 60) on a copy of its seeds and kept inputs. Prints each target's executions per
# second and total executions; exits 1 if any target crashed, the input that did it left in
# build/fuzz/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")"

seconds="${1:-60}"
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS [TARGET ...]]" >&2; exit 2 ;;
esac
[ $# -gt 0 ] && shift

./scripts/install-deps.sh

build=build/fuzz
all=(save_data save_journal character_file item_table cp932 number_format)
targets=("${@:-${all[@]}}")
for target in "${targets[@]}"; do
  case " ${all[*]} " in
    *" $target "*) ;;
    *) echo "no fuzz target $target; there are: ${all[*]}" >&2; exit 2 ;;
  esac
done

# The libraries get the coverage instrumentation (fuzzer-no-link); the targets link libFuzzer.
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" \
  -DKOVA_SANITIZE=ON -DKOVA_FUZZ=ON -DKOVA_BUILD_GUI=OFF -DKOVA_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j2 --target kova-fuzz-seeds "${targets[@]/%/_fuzz}"

"$build/tests/fuzz/kova-fuzz-seeds" "$build/seeds" >/dev/null

# Leaks in a run of minutes are not what this looks for; UBSan stops at the first finding.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
report=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  # Crash files of earlier runs stay; only this run's are reported.
  rm -rf "$corpus"
  mkdir -p "$corpus" "$crashes"
  cp "$build/seeds/$target/." "$corpus/" -r
  find "tests/fuzz/corpus/$target" -maxdepth 1 -type f ! -name '.*' -exec cp {} "$corpus/" \;
  log="$build/$target.log"
  started="$build/$target.started"
  echo "== $target: ${seconds} s"
  touch "$started"
  status=0
  "$build/tests/fuzz/${target}_fuzz" "$corpus" -max_total_time="$seconds" -print_final_stats=1 \
    -timeout=25 -artifact_prefix="$crashes/" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  line=$(printf '%-15s %10s exec/s %12s executions' "$target" "${rate:-?}" "${execs:-?}")
  if [ "$status" -ne 0 ]; then
    failed+=("$target")
    line+="  CRASH (exit $status): $(find "$crashes" -type f -newer "$started" | tr '\n' ' ')"
    grep -m1 -E 'ERROR: (AddressSanitizer|libFuzzer)|runtime error|fuzz check failed' "$log" || true
    echo "   log: $log"
  fi
  echo "$line"
  report+=("$line")
done

echo
echo "== fuzz results (${seconds} s per target)"
printf '%s\n' "${report[@]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "crashed: ${failed[*]}" >&2
  exit 1
fi
