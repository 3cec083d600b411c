#!/usr/bin/env bash
# Optional, not part of the CI run: builds the whole tree with a sanitizer in its own build folder
# and runs every test under Xvfb.
#
#   bash scripts/sanitize.sh address   # AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)
#   bash scripts/sanitize.sh thread    # ThreadSanitizer (build-tsan/)
#
# Extra arguments go to ctest (e.g. -R module_tests). ELV_SANITIZE_BUILD_DIR picks another folder.
# Every test program and the module are built with the sanitizer, so the module tests' dlopen of
# the bundle finds the runtime already loaded. Reports that lie wholly inside system libraries are
# silenced by the files in tests/sanitizers/ (see there for which and why).
#
# Address mode keeps two system libraries loaded for the whole run (LD_PRELOAD): pixman, which the
# module pulls in through librsvg and cairo, and Mesa's software driver, which GLX loads per
# display. Both allocate process-wide tables once and lose them when they are unloaded (at the
# module's dlclose, at XCloseDisplay); the stacks then end in an unknown module and no suppression
# can name them. Kept loaded, the tables stay reachable and the leak check sees only real leaks.
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-address}"
shift || true
root="$(pwd)"
supp="$root/tests/sanitizers"
case "$kind" in
  address)
    build="${ELV_SANITIZE_BUILD_DIR:-build-asan}"
    cflags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
    lflags="-fsanitize=address,undefined"
    # The test programs link the runtime first; the preloads below come before it on purpose.
    export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
    preload=()
    for lib in /usr/lib/x86_64-linux-gnu/libpixman-1.so.0 /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so; do
      [ -e "$lib" ] && preload+=("$lib")
    done
    ;;
  thread)
    build="${ELV_SANITIZE_BUILD_DIR:-build-tsan}"
    cflags="-fsanitize=thread -fno-omit-frame-pointer"
    lflags="-fsanitize=thread"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
    preload=()
    ;;
  *)
    echo "usage: $0 [address|thread] [ctest arguments...]" >&2
    exit 2
    ;;
esac
bash scripts/setup.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS=$cflags" "-DCMAKE_C_FLAGS=$cflags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$lflags" "-DCMAKE_SHARED_LINKER_FLAGS=$lflags" \
  "-DCMAKE_MODULE_LINKER_FLAGS=$lflags"
cmake --build "$build" -j"$(nproc)"
source scripts/test-env.sh
elv_test_environment
if [ ${#preload[@]} -gt 0 ]; then
  export LD_PRELOAD="$(IFS=:; echo "${preload[*]}")${LD_PRELOAD:+:$LD_PRELOAD}"
fi
# Timing-bound editor tests (waiting a few seconds for a first frame) can run out of time under
# ThreadSanitizer on a loaded machine; ELV_SANITIZE_JOBS lowers the parallelism.
elv_run_tests "$build" 1200 "${ELV_SANITIZE_JOBS:-$(nproc)}" "$@"
