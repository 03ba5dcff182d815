// Preloaded by tests/x-session and tests/wayland-session into the programs a
// test runs (support/crash_report.sh builds it). On a fatal signal it writes
// the signal and a backtrace of every thread to $ORVANE_CRASH_DIR/PID.crash,
// which the session prints into the test's output, then dies of that signal
// as it would have. The backtrace comes from gdb attached in batch mode, or
// from glibc's backtrace() where gdb cannot attach. A core file is no
// substitute: where it goes (if anywhere) is the machine's core_pattern.
// Signals that a sanitizer or valgrind already handles are left to them.
#define _GNU_SOURCE
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

static const int fatal_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
static char report_path[PATH_MAX];
static char gdb_path[PATH_MAX];
static char exe_path[PATH_MAX];

static void put(int fd, const char* s) {
  size_t left = strlen(s);
  while (left > 0) {
    const ssize_t n = write(fd, s, left);
    if (n <= 0) return;
    s += n;
    left -= (size_t)n;
  }
}

static void put_number(int fd, unsigned long n, int base) {
  char digits[32];
  int i = sizeof digits;
  digits[--i] = 0;
  do digits[--i] = "0123456789abcdef"[n % base];
  while ((n /= base) && i > 0);
  put(fd, digits + i);
}

static void heading(int fd, int sig, const siginfo_t* info) {
  put(fd, "crash: ");
  put(fd, exe_path);
  put(fd, " (pid ");
  put_number(fd, (unsigned long)getpid(), 10);
  put(fd, ") got SIG");
  put(fd, sigabbrev_np(sig) ? sigabbrev_np(sig) : "?");
  put(fd, " (");
  put(fd, sigdescr_np(sig) ? sigdescr_np(sig) : "?");
  put(fd, ")");
  if (sig != SIGABRT) {
    put(fd, " at address 0x");
    put_number(fd, (unsigned long)info->si_addr, 16);
  }
  put(fd, "\n");
}

// gdb attached to this process, its output into FD; false when it could not
// give a backtrace. The child runs nothing but execve.
static int gdb_backtrace(int fd) {
  if (!gdb_path[0]) return 0;
  char pid_text[24];
  int i = sizeof pid_text;
  pid_text[--i] = 0;
  for (unsigned long p = (unsigned long)getpid(); p && i > 0; p /= 10) pid_text[--i] = (char)('0' + p % 10);
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);  // where Yama restricts ptrace to ancestors
  const pid_t child = _Fork();
  if (child < 0) return 0;
  if (child == 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    alarm(60);  // a gdb that hangs must not hang the test
    char* const argv[] = {gdb_path,
                          "-batch",
                          "-nx",
                          "-iex",
                          "set debuginfod enabled off",
                          "-ex",
                          "set print thread-events off",
                          "-ex",
                          "thread apply all bt",
                          "-p",
                          pid_text + i,
                          NULL};
    char* const envp[] = {"PATH=/usr/bin:/bin", "LC_ALL=C", NULL};
    execve(gdb_path, argv, envp);
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, __WALL) < 0)
    if (errno != EINTR) return 0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

static void on_fatal_signal(int sig, siginfo_t* info, void* context) {
  (void)context;
  static volatile sig_atomic_t reporting;
  if (!reporting) {
    reporting = 1;
    heading(2, sig, info);
    const int fd = report_path[0] ? open(report_path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    if (fd >= 0) {
      heading(fd, sig, info);
      if (!gdb_backtrace(fd)) {
        put(fd, "gdb gave no backtrace; backtrace():\n");
        void* frames[64];
        backtrace_symbols_fd(frames, backtrace(frames, 64), fd);
      }
      close(fd);
    }
  }
  // Die of the signal itself: a fault comes again on return, a sent signal is
  // sent again.
  signal(sig, SIG_DFL);
  if (info->si_code <= 0) raise(sig);
}

__attribute__((constructor)) static void install_crash_report(void) {
  const char* preload = getenv("LD_PRELOAD");
  if (preload && strstr(preload, "vgpreload")) return;  // valgrind reports its own
  const char* dir = getenv("ORVANE_CRASH_DIR");
  if (dir && *dir) snprintf(report_path, sizeof report_path, "%s/%ld.crash", dir, (long)getpid());
  const ssize_t n = readlink("/proc/self/exe", exe_path, sizeof exe_path - 1);
  exe_path[n > 0 ? n : 0] = 0;
  const char* gdb = getenv("ORVANE_CRASH_GDB");
  snprintf(gdb_path, sizeof gdb_path, "%s", gdb ? gdb : "/usr/bin/gdb");
  if (access(gdb_path, X_OK) != 0) gdb_path[0] = 0;
  void* warm[1];
  backtrace(warm, 1);  // loads libgcc's unwinder now, not in the handler
  // A stack overflow leaves no stack to report on: a stack of its own, unless
  // the program (a sanitizer's runtime) has set one.
  static char stack[64 * 1024];
  stack_t current;
  if (sigaltstack(NULL, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    const stack_t alternate = {.ss_sp = stack, .ss_size = sizeof stack};
    sigaltstack(&alternate, NULL);
  }
  for (size_t i = 0; i < sizeof fatal_signals / sizeof *fatal_signals; ++i) {
    struct sigaction old;
    if (sigaction(fatal_signals[i], NULL, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction action = {.sa_sigaction = on_fatal_signal, .sa_flags = SA_SIGINFO | SA_ONSTACK};
    sigemptyset(&action.sa_mask);
    sigaction(fatal_signals[i], &action, NULL);
  }
}
