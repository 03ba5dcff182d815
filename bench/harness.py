#!/usr/bin/env python3
"""Orvane benchmark harness: the demo against the bare Xlib + GLX floor.

Run through bench/run, which installs the packages first. Each figure is a
function registered in FIGURES; it measures the demo and the floor in
interleaved pairs (demo, floor, demo, floor, ...) so that drift of the machine
hits both alike, and returns rows for the table.
"""

import argparse
import dataclasses
import json
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# One tree of its own (never the project's build/): the floor and probes, and
# the program built from the same sources in Release (bench/CMakeLists.txt).
BENCH_BUILD = Path(os.environ.get("ORVANE_BENCH_BUILD", ROOT / "build-bench"))
DEMO = BENCH_BUILD / "bin" / "orvane-demo"
FRAMES = BENCH_BUILD / "bin" / "orvane-frames"
FLOOR = BENCH_BUILD / "bin" / "orvane-floor"
XTEST = BENCH_BUILD / "bin" / "orvane-xtest"
SWAP_PRELOAD = BENCH_BUILD / "lib" / "liborvane-swap-log.so"
LOGS = BENCH_BUILD / "logs"

# Where the pointer goes: the middle of the demo's window (outer frame at
# 193,169, 870x500; no window manager on the bench's server).
WINDOW_MIDDLE = (193 + 435, 169 + 250)

FIRST_FRAME_TIMEOUT_S = 30.0
# Lets the killed process finish tearing down (and Xvfb forget its window)
# before the next one starts.
SETTLE_S = 0.2


def note(msg):
    print(f"bench: {msg}", file=sys.stderr, flush=True)


# --------------------------------------------------------------------- build

def run_logged(cmd, log):
    log.parent.mkdir(parents=True, exist_ok=True)
    with open(log, "w") as out:
        return subprocess.run(cmd, cwd=ROOT, stdout=out, stderr=subprocess.STDOUT).returncode == 0


def tail(log, lines=15):
    try:
        return "\n".join(log.read_text(errors="replace").splitlines()[-lines:])
    except OSError:
        return ""


def build_bench():
    """Builds the floor, the probes and the program (bench/CMakeLists.txt)."""
    if not (ROOT / "CMakeLists.txt").is_file():
        sys.exit(f"bench: no {ROOT / 'CMakeLists.txt'}: the program is not there")
    jobs = str(os.cpu_count() or 2)
    log = LOGS / "bench-build.log"
    ok = run_logged(["cmake", "-S", "bench", "-B", str(BENCH_BUILD), "-DCMAKE_BUILD_TYPE=Release"], log) \
        and run_logged(["cmake", "--build", str(BENCH_BUILD), "-j", jobs], LOGS / "bench-build-2.log")
    if not ok:
        sys.exit(f"bench: building the bench failed; see {LOGS}\n" + tail(log) + "\n" + tail(LOGS / "bench-build-2.log"))


# -------------------------------------------------------------------- X server

class Xvfb:
    """An Xvfb of our own; -displayfd lets the server pick a free display."""

    def __init__(self, screen="1920x1080x24"):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=open(LOGS / "xvfb.log", "w"))
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as r:  # the server writes once it accepts clients
            number = r.readline().strip()
        if not number:
            self.stop()
            sys.exit(f"bench: Xvfb did not start:\n{tail(LOGS / 'xvfb.log')}")
        self.display = f":{number.decode()}"
        self._wait_answers(f"/tmp/.X11-unix/X{number.decode()}")

    def _wait_answers(self, path, timeout_s=10.0):
        deadline = time.monotonic() + timeout_s
        while time.monotonic() < deadline:
            try:
                with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
                    s.connect(path)
                    return
            except OSError:
                time.sleep(0.05)
        self.stop()
        sys.exit(f"bench: Xvfb {self.display} does not answer on {path}")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


# ----------------------------------------------------------------- processes

@dataclasses.dataclass
class Bench:
    display: str
    runtime_dir: str
    scratch: Path
    pairs: int | None  # None: each figure's own default
    warmup: int
    demo: Path | None  # None: floor alone

    def env(self, **extra):
        env = dict(os.environ)
        env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime_dir, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        env.update(extra)
        return env

    def subjects(self, demo_argv=None, floor_argv=None):
        """(name, argv) in the order a pair runs them; None leaves one out."""
        s = []
        if self.demo and demo_argv is not False:
            s.append(("demo", demo_argv or [str(self.demo)]))
        if floor_argv is not False:
            s.append(("floor", floor_argv or [str(FLOOR)]))
        return s

    def interleave(self, measure, pairs, demo_argv=None, floor_argv=None, warmup=None):
        """Runs measure(name, argv) for warm-up and measured pairs, A B A B.

        Returns {name: [sample, ...]} for the measured pairs."""
        pairs = self.pairs or pairs
        warmup = self.warmup if warmup is None else min(warmup, self.warmup)
        subjects = self.subjects(demo_argv, floor_argv)
        samples = {name: [] for name, _ in subjects}
        for i in range(warmup + pairs):
            for name, argv in subjects:
                value = measure(name, argv)
                if i >= warmup:
                    samples[name].append(value)
        return samples


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(3)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def read_keys(path):
    out = {}
    for line in path.read_text().splitlines():
        key, _, value = line.partition(" ")
        out[key] = int(value)
    return out


def parse_line(text):
    """'key value key value ...' (as the probes print) into a dict; a key
    followed by several values maps to their list."""
    out, key, group = {}, None, None
    for word in text.split():
        try:
            value = float(word)
        except ValueError:
            # "thread_cpu_ms median 1 min 0.5 max 2": thread_cpu_ms.median ...
            if word in ("median", "min", "max") and group:
                key = f"{group}.{word}"
            else:
                key = group = word
            out[key] = []
            continue
        if key is not None:
            out[key].append(value)
    return {k: (v[0] if len(v) == 1 else v) for k, v in out.items()}


class SwapLog:
    """The preload's swap log (tests/support/swap_log.h), read while it is written."""

    CAPACITY = 65536
    MAGIC = 0x676f6c7061777376

    def __init__(self, path):
        self.path = path
        self.map = None

    def _open(self):
        if self.map is None:
            import mmap
            with open(self.path, "rb") as f:
                self.map = mmap.mmap(f.fileno(), 16 + 8 * self.CAPACITY, prot=mmap.PROT_READ)
        return self.map

    def count(self):
        return int.from_bytes(self._open()[8:16], "little")

    def stamp(self, i):
        off = 16 + 8 * (i % self.CAPACITY)
        return int.from_bytes(self._open()[off:off + 8], "little", signed=True)


class Running:
    """A subject started with the preload, up to its first frame shown."""

    def __init__(self, bench, name, argv, swap_log=True):
        self.name = name
        self.report = bench.scratch / f"first-swap-{name}"
        self.report.unlink(missing_ok=True)
        self.log_path = bench.scratch / f"swaps-{name}"
        self.log_path.unlink(missing_ok=True)
        preload = ":".join(p for p in (str(SWAP_PRELOAD), os.environ.get("LD_PRELOAD", "")) if p)
        extra = dict(LD_PRELOAD=preload, ORVANE_FIRST_SWAP=str(self.report))
        if swap_log:
            extra["ORVANE_SWAP_LOG"] = str(self.log_path)
        env = bench.env(**extra)
        self.out = open(LOGS / f"{name}.log", "a")
        self.exec_ns = time.monotonic_ns()
        self.proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=self.out, stderr=self.out)
        self.swaps = SwapLog(self.log_path) if swap_log else None

    def wait_first_frame(self):
        deadline = time.monotonic() + FIRST_FRAME_TIMEOUT_S
        while not self.report.exists():
            if self.proc.poll() is not None:
                self.stop()
                sys.exit(f"bench: {self.name} exited with {self.proc.returncode} before its first frame; "
                         f"see {LOGS / (self.name + '.log')}")
            if time.monotonic() > deadline:
                self.stop()
                sys.exit(f"bench: {self.name} showed no frame within {FIRST_FRAME_TIMEOUT_S:.0f} s")
            time.sleep(0.002)
        values = read_keys(self.report)
        values["exec_ns"] = self.exec_ns
        return values

    def stop(self):
        stop(self.proc)
        self.out.close()
        time.sleep(SETTLE_S)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def until_first_frame(bench, name, argv):
    """Starts argv, waits until the preload reports its first frame shown,
    ends the process. Returns the report with exec_ns, the harness's own
    CLOCK_MONOTONIC stamp taken just before the exec."""
    with Running(bench, name, argv, swap_log=False) as run:
        return run.wait_first_frame()


def run_probe(argv, name, bench, timeout_s=1200):
    """Runs a probe that prints one statistics line; returns it parsed."""
    with open(LOGS / f"{name}.log", "a") as log:
        out = subprocess.run(argv, env=bench.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=log, text=True, timeout=timeout_s)
    if out.returncode != 0:
        sys.exit(f"bench: {' '.join(argv)} ended with {out.returncode}; see {LOGS / (name + '.log')}")
    time.sleep(SETTLE_S)
    return parse_line(out.stdout.strip().splitlines()[-1])


def xtest(bench, *args):
    out = subprocess.run([str(XTEST), *map(str, args)], env=bench.env(), stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True, timeout=120)
    if out.returncode != 0:
        sys.exit(f"bench: orvane-xtest {' '.join(map(str, args))} failed: {out.stderr.strip()}")
    return parse_line(out.stdout.strip())


# What /proc says of a process: CPU time in ns of all its threads, dead ones
# included (utime + stime, clock ticks), and of its live threads (schedstat,
# ns); wake-ups of its main thread (voluntary context switches: each is a
# sleep the thread was woken from).

def proc_cpu_ticks_ns(pid):
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])  # utime, stime (fields 14, 15)
    return ticks * 1e9 / os.sysconf("SC_CLK_TCK")


def threads_cpu_ns(pid):
    total = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            total += int((task / "schedstat").read_text().split()[0])
        except (OSError, IndexError, ValueError):
            pass  # a thread that ended meanwhile
    return total


def main_thread(pid):
    status = Path(f"/proc/{pid}/task/{pid}/status").read_text()
    switches = next(int(l.split()[1]) for l in status.splitlines() if l.startswith("voluntary_ctxt_switches"))
    cpu_ns = int(Path(f"/proc/{pid}/task/{pid}/schedstat").read_text().split()[0])
    return switches, cpu_ns


# ------------------------------------------------------------------- figures

@dataclasses.dataclass
class Row:
    figure: str
    unit: str
    samples: dict  # "demo" / "floor" -> [float]
    target: str = ""
    # (demo median, floor median or None) -> passed; None: nothing to judge
    check: object = None

    def verdict(self):
        d, f = self.samples.get("demo"), self.samples.get("floor")
        if not self.check or not d:
            return ""
        try:
            ok = self.check(statistics.median(d), statistics.median(f) if f else None)
        except (TypeError, ZeroDivisionError):
            return "-"
        return "-" if ok is None else "pass" if ok else "FAIL"


def ratio_at_most(limit):
    return lambda d, f: None if not f else d / f <= limit


def fig_startup(bench):
    """Exec to the first frame on screen (first glXSwapBuffers returned on a
    viewable window), and exec to the first swap of all, hidden windows
    included, which a form drawing during its construction makes earlier."""
    reports = bench.interleave(lambda name, argv: until_first_frame(bench, name, argv), pairs=15)
    ms = lambda r, key: (r[key] - r["exec_ns"]) / 1e6
    shown = {n: [ms(r, "presented_ns") for r in rs] for n, rs in reports.items()}
    first = {n: [ms(r, "first_swap_ns") for r in rs] for n, rs in reports.items()}
    hidden = {n: [float(r["swaps_before"]) for r in rs] for n, rs in reports.items()}
    return [
        Row("start-up: exec to first frame shown", "ms", shown, "ratio <= 1.3", ratio_at_most(1.3)),
        Row("start-up: exec to first swap (hidden too)", "ms", first),
        Row("start-up: swaps before the first shown", "", hidden),
    ]


FRAME_COUNT = 2000


def fig_frame(bench):
    """CPU of one frame: the demo form's RenderFrame in-process (orvane-frames)
    against the floor's draw_frame, each timed around the call, 2,000 frames
    back to back after the first paint. Thread CPU is the drawing thread's
    own: what the layer adds on the GUI thread. Process CPU adds Mesa's
    llvmpipe rasteriser threads (the same work on both sides: same GL calls,
    same visual) and the toolkit's threads (the xcb event reader)."""
    argv = ["--frames", str(FRAME_COUNT)]
    lines = bench.interleave(lambda name, a: run_probe(a, name, bench), pairs=5,
                             demo_argv=[str(FRAMES), *argv], floor_argv=[str(FLOOR), *argv])
    pick = lambda key: {n: [l[key + ".median"] for l in ls] for n, ls in lines.items()}
    return [
        Row("frame: thread CPU (median of 2000)", "ms", pick("thread_cpu_ms"), "ratio <= 1.05", ratio_at_most(1.05)),
        Row("frame: process CPU (median of 2000)", "ms", pick("process_cpu_ms"), "ratio <= 1.05", ratio_at_most(1.05)),
        Row("frame: wall time (median of 2000)", "ms", pick("wall_ms")),
    ]


IDLE_SETTLE_S = 1.0
IDLE_S = 5.0


def fig_idle(bench):
    """5 s with no input, starting 1 s after the first frame shown: wake-ups
    of the main thread, CPU of the main thread and of the whole process,
    frames drawn."""
    def measure(name, argv):
        with Running(bench, name, argv) as run:
            run.wait_first_frame()
            time.sleep(IDLE_SETTLE_S)
            pid = run.proc.pid
            w0, m0 = main_thread(pid)
            t0, p0, s0 = threads_cpu_ns(pid), proc_cpu_ticks_ns(pid), run.swaps.count()
            time.sleep(IDLE_S)
            w1, m1 = main_thread(pid)
            t1, p1, s1 = threads_cpu_ns(pid), proc_cpu_ticks_ns(pid), run.swaps.count()
            return dict(wakeups=w1 - w0, main_ms=(m1 - m0) / 1e6, threads_ms=(t1 - t0) / 1e6,
                        ticks_ms=(p1 - p0) / 1e6, frames=s1 - s0)
    r = bench.interleave(measure, pairs=3)
    pick = lambda key: {n: [float(x[key]) for x in xs] for n, xs in r.items()}
    return [
        Row("idle 5 s: main thread wake-ups", "", pick("wakeups"), "0", lambda d, f: d == 0),
        Row("idle 5 s: main thread CPU", "ms", pick("main_ms")),
        Row("idle 5 s: process CPU, all threads", "ms", pick("threads_ms"), "< 10 ms", lambda d, f: d < 10),
        Row("idle 5 s: frames drawn", "", pick("frames")),
    ]


COAST_S = 5.0


def fig_coast(bench):
    """Free rotation at damping 0 (the demo's own setting): a left drag
    released while moving, then the frames shown in 5 s, from 0.5 s after the
    release. The 10 ms timer asks for 100 a second. Demo only."""
    def measure(name, argv):
        with Running(bench, name, argv) as run:
            run.wait_first_frame()
            time.sleep(0.3)
            xtest(bench, "-", "flick", *WINDOW_MIDDLE)
            time.sleep(0.5)
            pid = run.proc.pid
            s0, (w0, m0) = run.swaps.count(), main_thread(pid)
            t0 = time.monotonic()
            time.sleep(COAST_S)
            s1, (w1, m1) = run.swaps.count(), main_thread(pid)
            elapsed = time.monotonic() - t0
            return dict(rate=(s1 - s0) / elapsed, main_ms=(m1 - m0) / (s1 - s0) / 1e6 if s1 > s0 else 0)
    r = bench.interleave(measure, pairs=3, floor_argv=False)
    pick = lambda key: {n: [float(x[key]) for x in xs] for n, xs in r.items()}
    return [
        Row("coasting: frames per second", "1/s", pick("rate"), ">= 97", lambda d, f: d >= 97),
        Row("coasting: main thread CPU per tick", "ms", pick("main_ms")),
    ]


FLOOD_EVENTS = 5000


def fig_flood(bench):
    """5,000 XTest motion events back to back during a left drag: how long
    after the server has taken the last one the last frame is shown, against
    three frame times (the median gap between frames during the flood). The
    floor draws the newest of the queued motion events."""
    def measure(name, argv):
        with Running(bench, name, argv) as run:
            run.wait_first_frame()
            time.sleep(0.3)
            return xtest(bench, run.log_path, "flood", *WINDOW_MIDDLE, FLOOD_EVENTS)
    r = bench.interleave(measure, pairs=3)
    pick = lambda key: {n: [float(x[key]) for x in xs] for n, xs in r.items()}
    delay = pick("last_frame_after_last_event_ms")
    frame = pick("frame_ms")
    # Judged pair by pair: each run's delay against its own frame time.
    within = {n: [float(d <= 3 * f) for d, f in zip(delay[n], frame[n])] for n in delay}
    return [
        Row(f"flood: time to send {FLOOD_EVENTS} events", "ms", pick("send_ms")),
        Row("flood: last frame after last event", "ms", delay),
        Row("flood: frame time during the flood", "ms", frame),
        Row("flood: frames drawn", "", pick("frames")),
        Row("flood: frames after the last event", "", pick("frames_after_last_event")),
        Row("flood: runs within 3 frame times", "0/1", within, "all 1", lambda d, f: all(
            v == 1 for v in within.get("demo", []))),
    ]


LATENCY_MOVES = 100


def fig_latency(bench):
    """Single pointer moves during a left drag, 30 ms apart: from just before
    the XTest request to the return of the next buffer swap."""
    def measure(name, argv):
        with Running(bench, name, argv) as run:
            run.wait_first_frame()
            time.sleep(0.3)
            return xtest(bench, run.log_path, "latency", *WINDOW_MIDDLE, LATENCY_MOVES, 30)
    r = bench.interleave(measure, pairs=3)
    pooled = {n: [v for x in xs for v in (x["all_ms"] if isinstance(x["all_ms"], list) else [x["all_ms"]])]
              for n, xs in r.items()}
    p95 = {n: [sorted(v)[min(len(v) - 1, round(0.95 * (len(v) - 1)))]] for n, v in pooled.items()}
    missed = {n: [float(x["missed"]) for x in xs] for n, xs in r.items()}
    return [
        Row(f"latency: move to frame, all {LATENCY_MOVES}-move runs", "ms", pooled, "report"),
        Row("latency: 95th percentile, pooled", "ms", p95, "report"),
        Row("latency: moves with no frame within 1 s", "", missed),
    ]


MEMORY_FRAMES = 100_000
MEMORY_FIRST = 1000


def fig_memory(bench):
    """Resident size after 100,000 frames minus after 1,000: the demo form in
    orvane-frames, the floor's --frames, both with --rss-at (and pending
    events handled every 1,000 frames); and the second half's growth alone."""
    argv = ["--frames", str(MEMORY_FRAMES), "--rss-at", str(MEMORY_FIRST)]
    lines = bench.interleave(lambda name, a: run_probe(a, name, bench), pairs=1, warmup=0,
                             demo_argv=[str(FRAMES), *argv], floor_argv=[str(FLOOR), *argv])
    growth = {n: [(l["rss_kib_end"] - l["rss_kib_at"][1]) / 1024 for l in ls] for n, ls in lines.items()}
    second_half = {n: [(l["rss_kib_end"] - l["rss_kib_half"]) / 1024 for l in ls] for n, ls in lines.items()}
    first = {n: [l["rss_kib_at"][1] / 1024 for l in ls] for n, ls in lines.items()}
    return [
        Row(f"memory: resident after {MEMORY_FIRST} frames", "MiB", first),
        Row(f"memory: growth {MEMORY_FIRST} to {MEMORY_FRAMES} frames", "MiB", growth, "< 1 MiB",
            lambda d, f: d < 1),
        # A leak grows in both halves; a warm-up plateau only in the first.
        Row(f"memory: growth {MEMORY_FRAMES // 2} to {MEMORY_FRAMES} frames", "MiB", second_half),
    ]


FIGURES = {
    "startup": fig_startup,
    "frame": fig_frame,
    "idle": fig_idle,
    "coast": fig_coast,
    "flood": fig_flood,
    "latency": fig_latency,
    "memory": fig_memory,
}


# --------------------------------------------------------------------- table

def stats(values):
    if not values:
        return None
    return statistics.median(values), min(values), max(values)


def fmt(x):
    return f"{x:9.2f}" if abs(x) < 1e5 else f"{x:9.3g}"


def print_table(rows, bench):
    name_w = max([len("figure")] + [len(f"{r.figure} ({r.unit})" if r.unit else r.figure) for r in rows])
    target_w = max([len("target")] + [len(r.target) for r in rows])
    dash = f"{'-':>9}"
    head = (f"{'figure':<{name_w}}  {'demo med':>9} {'min':>9} {'max':>9}"
            f"  {'floor med':>9} {'min':>9} {'max':>9}  {'ratio':>7}  {'target':<{target_w}}  result")
    print(head)
    print("-" * len(head))
    for r in rows:
        label = f"{r.figure} ({r.unit})" if r.unit else r.figure
        d, f = stats(r.samples.get("demo", [])), stats(r.samples.get("floor", []))
        dcols = " ".join(fmt(x) for x in d) if d else " ".join([dash] * 3)
        fcols = " ".join(fmt(x) for x in f) if f else " ".join([dash] * 3)
        ratio = f"{d[0] / f[0]:7.2f}" if d and f and f[0] else f"{'-':>7}"
        print(f"{label:<{name_w}}  {dcols}  {fcols}  {ratio}  {r.target:<{target_w}}  {r.verdict()}")
    who = "demo and floor interleaved" if bench.demo else "floor alone (no demo binary)"
    print(f"\nruns after {bench.warmup} warm-up pair(s), {who}; Xvfb {bench.display}; "
          f"ratio = demo median / floor median; pairs: "
          + (str(bench.pairs) if bench.pairs else "startup 15, frame 5, idle/coast/flood/latency 3, memory 1"))


# ---------------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--pairs", type=int, help="measured demo/floor pairs per figure (default: per figure)")
    ap.add_argument("--warmup", type=int, default=1, help="unmeasured pairs first, to warm the caches (1)")
    ap.add_argument("--figures", default=",".join(FIGURES),
                    help=f"comma-separated, from: {', '.join(FIGURES)}")
    ap.add_argument("--no-build", action="store_true", help="use the binaries as they are")
    ap.add_argument("--demo", type=Path, metavar="PATH",
                    help=f"measure this binary as the demo instead of {DEMO}")
    ap.add_argument("--json", type=Path, help="also write every sample to this file")
    args = ap.parse_args()
    if (args.pairs is not None and args.pairs < 1) or args.warmup < 0:
        ap.error("--pairs must be at least 1 and --warmup at least 0")
    chosen = [f.strip() for f in args.figures.split(",") if f.strip()]
    unknown = [f for f in chosen if f not in FIGURES]
    if unknown:
        ap.error(f"unknown figure(s) {', '.join(unknown)}; known: {', '.join(FIGURES)}")

    LOGS.mkdir(parents=True, exist_ok=True)
    for old in LOGS.glob("*.log"):
        old.unlink()

    demo = args.demo.resolve() if args.demo else DEMO
    if not args.no_build:
        note(f"building the floor, the probes and the program in {BENCH_BUILD}")
        build_bench()
    for path in (FLOOR, SWAP_PRELOAD, XTEST, FRAMES):
        if not path.exists():
            sys.exit(f"bench: {path} is missing; run without --no-build")
    demo_problem = None if os.access(demo, os.X_OK) else f"{demo} is missing"
    if demo_problem:
        note(f"{demo_problem}\nbench: measuring the floor alone")

    runtime_dir = tempfile.mkdtemp(prefix="orvane-bench-")
    os.chmod(runtime_dir, 0o700)
    xvfb = Xvfb()
    try:
        bench = Bench(display=xvfb.display, runtime_dir=runtime_dir, scratch=Path(runtime_dir),
                      pairs=args.pairs, warmup=args.warmup, demo=None if demo_problem else demo)
        rows = []
        for name in chosen:
            note(f"figure {name} on {xvfb.display}")
            rows += FIGURES[name](bench)
    finally:
        xvfb.stop()
        shutil.rmtree(runtime_dir, ignore_errors=True)

    print_table(rows, bench)
    if args.json:
        args.json.write_text(json.dumps(
            {"pairs": bench.pairs, "warmup": bench.warmup, "demo": bool(bench.demo),
             "rows": [{"figure": r.figure, "unit": r.unit, "samples": r.samples, "target": r.target,
                       "result": r.verdict()} for r in rows]}, indent=1))


if __name__ == "__main__":
    main()
