# shellcheck shell=bash
# Sourced by tests/x-session, tests/wayland-session and the scripts that bring
# up a server of their own: what a program that crashes in a test leaves (its
# signal, every thread's backtrace) ends up in the test's output, not in a core
# file that the machine's core_pattern may send anywhere. See crash_report.c.

# crash_reports_on DIR: every program started from here on (that keeps
# LD_PRELOAD) writes its report into DIR/crashes; so do the sanitizers, whose
# reports would otherwise go where the program's stderr goes.
crash_reports_on() {
  local library
  library=$(crash_report_library "$1") || {
    echo "crash reports off: cannot build $(dirname "${BASH_SOURCE[0]}")/crash_report.c" >&2
    return 0
  }
  mkdir -p "$1/crashes"
  export ORVANE_CRASH_DIR="$1/crashes"
  export LD_PRELOAD="$library${LD_PRELOAD:+:$LD_PRELOAD}"
  # A sanitized program refuses a library preloaded ahead of its runtime unless told.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:log_path=$1/crashes/asan"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}log_path=$1/crashes/ubsan"
}

# crash_reports_print: the reports written so far, on stderr.
crash_reports_print() {
  local report
  for report in "${ORVANE_CRASH_DIR:-/nonexistent}"/*; do
    [ -e "$report" ] || continue
    echo "---- crash report $(basename "$report")" >&2
    cat "$report" >&2
  done
}

# crash_report_library DIR: the preload, built once per version of its source
# into the user's cache (or into DIR where there is none).
crash_report_library() {
  local source cache key library
  source="$(dirname "${BASH_SOURCE[0]}")/crash_report.c"
  cache="${XDG_CACHE_HOME:-${HOME:-/nonexistent}/.cache}/orvane"
  mkdir -p "$cache" 2>/dev/null && [ -w "$cache" ] || cache=$1
  key=$(sha1sum <"$source") || return 1
  library="$cache/crash_report-${key%% *}.so"
  if [ ! -e "$library" ]; then
    # Built beside its final name and moved there: sessions start in parallel.
    "${CC:-cc}" -shared -fPIC -O1 -g -o "$library.$$" "$source" && mv -f "$library.$$" "$library" || {
      rm -f "$library.$$"
      return 1
    }
  fi
  echo "$library"
}
