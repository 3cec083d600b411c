# Sourced by test.sh and sanitize.sh: the environment every test run needs, and the run itself.

# Mesa keeps a shader cache: it goes to a throw-away folder, not the user's home. Plug-in instances
# made by tests check for updates in the background: the opt-out marker in a throw-away maker
# folder keeps them off the network and out of the user's folders. The folder is removed when the
# calling script exits.
elv_test_environment() {
  elv_test_cache="$(mktemp -d)"
  trap 'rm -rf "$elv_test_cache"' EXIT
  export XDG_CACHE_HOME="$elv_test_cache"
  mkdir -p "$elv_test_cache/maker"
  : > "$elv_test_cache/maker/updates-off"
  export QUISTLEDEN_DATA_FOLDER="$elv_test_cache/maker"
}

# Runs the tests of a build folder under Xvfb (the editor tests need a display).
#   elv_run_tests BUILD_DIR TIMEOUT_SECONDS JOBS [ctest arguments...]
elv_run_tests() {
  local build="$1" timeout="$2" jobs="$3"
  shift 3
  xvfb-run -a -s "-screen 0 1920x1200x24" \
    ctest --test-dir "$build" --output-on-failure --timeout "$timeout" -j"$jobs" "$@"
}
