#!/usr/bin/env python3
"""Orvane benchmark harness: the demo on each backend and a freeglut peer against the bare Xlib + GLX floor.

Run through bench/run, which installs the packages first. Each figure is a
function registered in FIGURES; it measures its subjects (floor, the demo on
x11, the demo on qt, freeglut) in interleaved rounds, each round in a turned
order, so that drift of the machine hits all alike, and returns rows for the
table: each subject's median and its ratio to the floor's.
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
# One tree of its own (never the project's build/): the floor, the peer and
# the probes, and the program built from the same sources in Release
# (bench/CMakeLists.txt).
BENCH_BUILD = Path(os.environ.get("ORVANE_BENCH_BUILD", ROOT / "build-bench"))
DEMO = BENCH_BUILD / "bin" / "orvane-demo"
FRAMES = BENCH_BUILD / "bin" / "orvane-frames"
FLOOR = BENCH_BUILD / "bin" / "orvane-floor"
FREEGLUT = BENCH_BUILD / "bin" / "orvane-freeglut"
XTEST = BENCH_BUILD / "bin" / "orvane-xtest"
SWAP_PRELOAD = BENCH_BUILD / "lib" / "liborvane-swap-log.so"
LOGS = BENCH_BUILD / "logs"

BACKENDS = ("x11", "qt")

# Where the pointer goes: the middle of the window (outer frame at 193,169,
# 870x500; no window manager on the bench's server).
WINDOW_MIDDLE = (193 + 435, 169 + 250)

FIRST_FRAME_TIMEOUT_S = 30.0
# Lets the killed process finish tearing down (and Xvfb forget its window)
# before the next one starts.
SETTLE_S = 0.2


def note(msg):
    print(f"bench: {msg}", file=sys.stderr, flush=True)


class SubjectFailed(Exception):
    """A subject that ended or hung before its first frame."""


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
class Subject:
    """One column: a program, how it is started for a figure, and how for
    the in-process frame probes."""
    name: str
    kind: str  # "floor", "demo" or "peer"
    argv: list
    probe: list | None  # --frames N follows; None: no frame probe
    env: dict = dataclasses.field(default_factory=dict)


def floor_subject():
    return Subject("floor", "floor", [str(FLOOR)], [str(FLOOR)])


def demo_subject(backend, demo):
    # The backend comes from the environment; the frame probe links the same
    # library and reads the same variable.
    return Subject(backend, "demo", [str(demo)], [str(FRAMES)], {"ORVANE_PLATFORM": backend})


def freeglut_subject():
    return Subject("freeglut", "peer", [str(FREEGLUT)], [str(FREEGLUT)])


@dataclasses.dataclass
class Bench:
    display: str
    runtime_dir: str
    scratch: Path
    rounds: int | None  # None: each figure's own default
    warmup: int
    subjects: list  # measured, in column order
    pending: dict  # column -> why it is not measured
    columns: list  # every column, measured or not

    def env(self, subject=None, **extra):
        env = dict(os.environ)
        env.update(DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime_dir, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("ORVANE_PLATFORM", None)
        env.pop("ORVANE_STARTUP_STAMPS", None)
        if subject:
            env.update(subject.env)
        env.update(extra)
        return env

    def interleave(self, measure, rounds, kinds=("floor", "demo", "peer"), warmup=None):
        """Runs measure(subject) for each subject of those kinds, round after
        round, warm-up rounds first; each round starts one subject later, so
        that none always follows the same one.

        Returns {name: [sample, ...]} for the measured rounds."""
        rounds = self.rounds or rounds
        warmup = self.warmup if warmup is None else min(warmup, self.warmup)
        chosen = [s for s in self.subjects if s.kind in kinds]
        samples = {s.name: [] for s in chosen}
        for i in range(warmup + rounds):
            turn = i % len(chosen) if chosen else 0
            for subject in chosen[turn:] + chosen[:turn]:
                value = measure(subject)
                if i >= warmup:
                    samples[subject.name].append(value)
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


def parse_stamps(text):
    """The 'orvane-startup: PHASE NS [DETAIL]' lines: {phase: ns}, and the
    backend's name when one was stamped."""
    stamps, backend = {}, None
    for line in text.splitlines():
        words = line.split()
        if len(words) >= 3 and words[0] == "orvane-startup:":
            try:
                stamps.setdefault(words[1], int(words[2]))
            except ValueError:
                continue
            if words[1] == "backend" and len(words) >= 4:
                backend = words[3]
    return stamps, backend


def resident_mb(pid):
    status = Path(f"/proc/{pid}/status").read_text()
    kib = next(int(l.split()[1]) for l in status.splitlines() if l.startswith("VmRSS:"))
    return kib * 1024 / 1e6


class Running:
    """A subject started with the preload, up to its first frame shown."""

    def __init__(self, bench, subject, swap_log=True, stamps=False):
        self.name = subject.name
        self.report = bench.scratch / f"first-swap-{self.name}"
        self.report.unlink(missing_ok=True)
        self.log_path = bench.scratch / f"swaps-{self.name}"
        self.log_path.unlink(missing_ok=True)
        self.err_path = bench.scratch / f"stderr-{self.name}"
        preload = ":".join(p for p in (str(SWAP_PRELOAD), os.environ.get("LD_PRELOAD", "")) if p)
        extra = dict(LD_PRELOAD=preload, ORVANE_FIRST_SWAP=str(self.report))
        if swap_log:
            extra["ORVANE_SWAP_LOG"] = str(self.log_path)
        if stamps:
            extra["ORVANE_STARTUP_STAMPS"] = "1"
        env = bench.env(subject, **extra)
        self.err = open(self.err_path, "w")
        self.exec_ns = time.monotonic_ns()
        self.proc = subprocess.Popen(subject.argv, env=env, stdin=subprocess.DEVNULL, stdout=self.err,
                                     stderr=self.err)
        self.swaps = SwapLog(self.log_path) if swap_log else None
        self.stopped = False

    def wait_first_frame(self):
        deadline = time.monotonic() + FIRST_FRAME_TIMEOUT_S
        while not self.report.exists():
            if self.proc.poll() is not None:
                self.stop()
                raise SubjectFailed(f"{self.name} exited with {self.proc.returncode} before its first frame; "
                                    f"see {LOGS / (self.name + '.log')}")
            if time.monotonic() > deadline:
                self.stop()
                raise SubjectFailed(f"{self.name} showed no frame within {FIRST_FRAME_TIMEOUT_S:.0f} s")
            time.sleep(0.002)
        values = read_keys(self.report)
        values["exec_ns"] = self.exec_ns
        return values

    def stderr_text(self):
        self.err.flush()
        return self.err_path.read_text(errors="replace")

    def stop(self):
        if self.stopped:
            return
        self.stopped = True
        stop(self.proc)
        self.err.close()
        with open(LOGS / f"{self.name}.log", "a") as log:
            log.write(self.err_path.read_text(errors="replace"))
        time.sleep(SETTLE_S)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def run_probe(argv, subject, bench, timeout_s=1200):
    """Runs a probe that prints one statistics line; returns it parsed."""
    with open(LOGS / f"{subject.name}.log", "a") as log:
        out = subprocess.run(argv, env=bench.env(subject), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=log, text=True, timeout=timeout_s)
    if out.returncode != 0:
        raise SubjectFailed(f"{' '.join(argv)} ended with {out.returncode}; see {LOGS / (subject.name + '.log')}")
    time.sleep(SETTLE_S)
    return parse_line(out.stdout.strip().splitlines()[-1])


def xtest(bench, *args):
    out = subprocess.run([str(XTEST), *map(str, args)], env=bench.env(), stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True, timeout=120)
    if out.returncode != 0:
        raise SubjectFailed(f"orvane-xtest {' '.join(map(str, args))} failed: {out.stderr.strip()}")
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
    samples: dict  # subject name -> [float]
    target: str = ""
    # (a demo column's median, {name: median}) -> passed; None: nothing to judge
    check: object = None
    spread: bool = False  # print min-max under the medians
    # Cells as given, instead of each subject's median (differences to the floor)
    cells: dict | None = None

    def medians(self):
        return {n: statistics.median(v) for n, v in self.samples.items() if v}

    def value(self, name):
        if self.cells is not None:
            return self.cells.get(name)
        return self.medians().get(name)

    def verdicts(self, bench):
        """{demo column: 'pass' / 'FAIL' / '-'} for the demo columns measured."""
        if not self.check:
            return {}
        medians = self.medians()
        out = {}
        for s in bench.subjects:
            if s.kind != "demo" or self.value(s.name) is None:
                continue
            try:
                ok = self.check(self.value(s.name), medians)
            except (TypeError, ZeroDivisionError, KeyError):
                ok = None
            out[s.name] = "-" if ok is None else "pass" if ok else "FAIL"
        return out


def ratio_at_most(limit):
    return lambda v, m: None if not m.get("floor") else v / m["floor"] <= limit


def ms_after_exec(report, key):
    return (report[key] - report["exec_ns"]) / 1e6


# Start-up phases, as stamped (ORVANE_STARTUP_STAMPS=1) and by the preload.
PHASES = [
    ("main", "main"),
    ("backend", "backend initialised (display open)"),
    ("window", "window created"),
    ("context", "context current"),
    ("hidden", "first swap, hidden windows too"),
    ("drawn", "first frame drawn (its swap called)"),
    ("shown", "first frame shown (its swap returned)"),
]
PHASE_TABLE = {}  # phase -> {subject: [ms]}, filled by fig_startup


def fig_startup(bench):
    """Exec to the first frame on screen (first glXSwapBuffers returned on a
    viewable window), and exec to the first swap of all, hidden windows
    included, which a form drawing during its construction makes earlier;
    the resident size then; and each start-up phase that the program stamps."""
    def measure(subject):
        with Running(bench, subject, swap_log=False, stamps=True) as run:
            report = run.wait_first_frame()
            report["rss_mb"] = resident_mb(run.proc.pid)
            report["stamps"], _ = parse_stamps(run.stderr_text())
            return report
    reports = bench.interleave(measure, rounds=15)
    shown = {n: [ms_after_exec(r, "presented_ns") for r in rs] for n, rs in reports.items()}
    first = {n: [ms_after_exec(r, "first_swap_ns") for r in rs] for n, rs in reports.items()}
    hidden = {n: [float(r["swaps_before"]) for r in rs] for n, rs in reports.items()}
    rss = {n: [r["rss_mb"] for r in rs] for n, rs in reports.items()}

    PHASE_TABLE.clear()
    for key, _ in PHASES:
        PHASE_TABLE[key] = {}
        for n, rs in reports.items():
            if key == "shown":
                values = shown[n]
            elif key == "hidden":
                values = first[n]
            else:
                values = [(r["stamps"][key] - r["exec_ns"]) / 1e6 for r in rs if key in r["stamps"]]
            if values:
                PHASE_TABLE[key][n] = values

    rss_row = Row("resident at first frame", "MB", rss)
    floor_rss = rss_row.medians().get("floor")
    diff = {n: m - floor_rss for n, m in rss_row.medians().items()} if floor_rss is not None else {}

    def startup_ok(v, m):
        if not m.get("floor"):
            return None
        return v <= 1.05 * m["floor"] and ("freeglut" not in m or v <= m["freeglut"])

    return [
        Row("start-up: exec to first frame shown", "ms", shown, "<= 1.05 x floor, <= freeglut", startup_ok,
            spread=True),
        Row("start-up: exec to first swap (hidden too)", "ms", first),
        Row("start-up: swaps before the first shown", "", hidden),
        rss_row,
        Row("resident at first frame: minus floor", "MB", rss, "<= 5 MB over floor",
            lambda v, m: None if "floor" not in m else v <= 5, cells=diff),
    ]


FRAME_COUNT = 2000


def fig_frame(bench):
    """CPU of one frame: the demo form's RenderFrame in-process (orvane-frames)
    against the floor's and the peer's own frame, each timed around the call,
    2,000 frames back to back after the first paint. Thread CPU is the drawing
    thread's own: what the layer adds on the GUI thread. Process CPU adds
    Mesa's llvmpipe rasteriser threads (the same work on every side: same GL
    calls, same visual) and the toolkit's threads (the xcb event reader)."""
    args = ["--frames", str(FRAME_COUNT)]
    lines = bench.interleave(lambda s: run_probe([*s.probe, *args], s, bench), rounds=5)
    pick = lambda key: {n: [l[key + ".median"] for l in ls] for n, ls in lines.items()}
    return [
        Row(f"frame: thread CPU (median of {FRAME_COUNT})", "ms", pick("thread_cpu_ms"), "<= 1.03 x floor",
            ratio_at_most(1.03)),
        Row(f"frame: process CPU (median of {FRAME_COUNT})", "ms", pick("process_cpu_ms"), "<= 1.03 x floor",
            ratio_at_most(1.03)),
        Row(f"frame: wall time (median of {FRAME_COUNT})", "ms", pick("wall_ms")),
    ]


IDLE_SETTLE_S = 1.0
IDLE_S = 5.0


def fig_idle(bench):
    """5 s with no input, starting 1 s after the first frame shown: wake-ups
    of the main thread, CPU of the main thread and of the whole process,
    frames drawn."""
    def measure(subject):
        with Running(bench, subject) as run:
            run.wait_first_frame()
            time.sleep(IDLE_SETTLE_S)
            pid = run.proc.pid
            w0, m0 = main_thread(pid)
            t0, s0 = threads_cpu_ns(pid), run.swaps.count()
            time.sleep(IDLE_S)
            w1, m1 = main_thread(pid)
            t1, s1 = threads_cpu_ns(pid), run.swaps.count()
            return dict(wakeups=w1 - w0, main_ms=(m1 - m0) / 1e6, threads_ms=(t1 - t0) / 1e6, frames=s1 - s0)
    r = bench.interleave(measure, rounds=3)
    pick = lambda key: {n: [float(x[key]) for x in xs] for n, xs in r.items()}
    return [
        Row(f"idle {IDLE_S:g} s: main thread wake-ups", "", pick("wakeups"), "0", lambda v, m: v == 0),
        Row(f"idle {IDLE_S:g} s: main thread CPU", "ms", pick("main_ms")),
        Row(f"idle {IDLE_S:g} s: process CPU, all threads", "ms", pick("threads_ms"), "< 10 ms",
            lambda v, m: v < 10),
        Row(f"idle {IDLE_S:g} s: frames drawn", "", pick("frames")),
    ]


def start_coasting(bench, run):
    """A left drag released while moving: at damping 0 the view turns on."""
    run.wait_first_frame()
    time.sleep(0.3)
    xtest(bench, "-", "flick", *WINDOW_MIDDLE)
    time.sleep(0.5)


COAST_S = 5.0


def fig_coast(bench):
    """Free rotation at damping 0 (the demo's own setting): frames shown in
    5 s, from 0.5 s after the flick's release. The 10 ms timer asks for 100 a
    second. The demo's columns only: floor and peer do not turn freely."""
    def measure(subject):
        with Running(bench, subject) as run:
            start_coasting(bench, run)
            pid = run.proc.pid
            s0, (w0, m0) = run.swaps.count(), main_thread(pid)
            t0 = time.monotonic()
            time.sleep(COAST_S)
            s1, (w1, m1) = run.swaps.count(), main_thread(pid)
            elapsed = time.monotonic() - t0
            return dict(rate=(s1 - s0) / elapsed, main_ms=(m1 - m0) / (s1 - s0) / 1e6 if s1 > s0 else 0)
    r = bench.interleave(measure, rounds=3, kinds=("demo",))
    pick = lambda key: {n: [float(x[key]) for x in xs] for n, xs in r.items()}
    return [
        Row("coasting: frames per second", "1/s", pick("rate"), ">= 97", lambda v, m: v >= 97),
        Row("coasting: main thread CPU per tick", "ms", pick("main_ms")),
    ]


HIDDEN_S = 2.0


def fig_hidden(bench):
    """Coasting while nobody can see it: the demo set turning as in the
    coasting figure, then its window unmapped by a second X client; CPU of
    the process in % of one core (utime + stime, /proc/PID/stat) over 2 s
    before and 2 s after, and the frames swapped while unmapped."""
    def cpu_percent(pid, seconds):
        c0, t0 = proc_cpu_ticks_ns(pid), time.monotonic()
        time.sleep(seconds)
        c1, t1 = proc_cpu_ticks_ns(pid), time.monotonic()
        return (c1 - c0) / 1e9 / (t1 - t0) * 100

    def measure(subject):
        with Running(bench, subject) as run:
            start_coasting(bench, run)
            pid = run.proc.pid
            shown = cpu_percent(pid, HIDDEN_S)
            xtest(bench, "-", "unmap", *WINDOW_MIDDLE)
            time.sleep(0.3)  # the unmap reaches the program
            s0 = run.swaps.count()
            hidden = cpu_percent(pid, HIDDEN_S)
            return dict(shown=shown, hidden=hidden, frames=run.swaps.count() - s0)
    r = bench.interleave(measure, rounds=3, kinds=("demo",))
    pick = lambda key: {n: [float(x[key]) for x in xs] for n, xs in r.items()}
    return [
        Row("coasting, shown: process CPU", "% core", pick("shown")),
        Row("coasting while unmapped: process CPU", "% core", pick("hidden"), "< 5 %", lambda v, m: v < 5),
        Row(f"coasting while unmapped: frames swapped in {HIDDEN_S:g} s", "", pick("frames")),
    ]


FLOOD_EVENTS = 5000


def fig_flood(bench):
    """5,000 XTest motion events back to back during a left drag: how long
    after the server has taken the last one the last frame is shown, against
    three frame times (the median gap between frames during the flood). The
    floor draws the newest of the queued motion events; freeglut handles all
    queued events before it redraws."""
    def measure(subject):
        with Running(bench, subject) as run:
            run.wait_first_frame()
            time.sleep(0.3)
            return xtest(bench, run.log_path, "flood", *WINDOW_MIDDLE, FLOOD_EVENTS)
    r = bench.interleave(measure, rounds=3)
    pick = lambda key: {n: [float(x[key]) for x in xs] for n, xs in r.items()}
    delay = pick("last_frame_after_last_event_ms")
    frame = pick("frame_ms")
    # Judged run by run: each run's delay against its own frame time; the row
    # shows the share of runs within.
    within = {n: [float(d <= 3 * f) for d, f in zip(delay[n], frame[n])] for n in delay}
    return [
        Row(f"flood: time to send {FLOOD_EVENTS} events", "ms", pick("send_ms")),
        Row("flood: last frame after last event", "ms", delay),
        Row("flood: frame time during the flood", "ms", frame),
        Row("flood: frames drawn", "", pick("frames")),
        Row("flood: frames after the last event", "", pick("frames_after_last_event")),
        Row("flood: share of runs within 3 frame times", "", within, "1", lambda v, m: v == 1,
            cells={n: sum(v) / len(v) for n, v in within.items() if v}),
    ]


LATENCY_MOVES = 100


def fig_latency(bench):
    """Single pointer moves during a left drag, 30 ms apart: from just before
    the XTest request to the return of the next buffer swap."""
    def measure(subject):
        with Running(bench, subject) as run:
            run.wait_first_frame()
            time.sleep(0.3)
            return xtest(bench, run.log_path, "latency", *WINDOW_MIDDLE, LATENCY_MOVES, 30)
    r = bench.interleave(measure, rounds=3)
    as_list = lambda v: v if isinstance(v, list) else [v]
    pooled = {n: [v for x in xs if "all_ms" in x for v in as_list(x["all_ms"])] for n, xs in r.items()}
    p95 = {n: [sorted(v)[min(len(v) - 1, round(0.95 * (len(v) - 1)))]] for n, v in pooled.items() if v}
    missed = {n: [float(x["missed"]) for x in xs] for n, xs in r.items()}
    return [
        Row(f"pointer move to frame: median of {LATENCY_MOVES}-move runs", "ms", pooled),
        Row("pointer move to frame: p95, pooled", "ms", p95, "<= 1.1 x floor", ratio_at_most(1.1)),
        Row("pointer move to frame: moves with no frame in 1 s", "", missed),
    ]


MEMORY_FRAMES = 100_000
MEMORY_FIRST = 1000


def fig_memory(bench):
    """Resident size after 100,000 frames minus after 1,000: the demo form in
    orvane-frames, the floor's --frames, both with --rss-at (and pending
    events handled every 1,000 frames); and the second half's growth alone.
    Not the peer: its frames are the floor's, and 100,000 of them take
    minutes."""
    args = ["--frames", str(MEMORY_FRAMES), "--rss-at", str(MEMORY_FIRST)]
    lines = bench.interleave(lambda s: run_probe([*s.probe, *args], s, bench), rounds=1, warmup=0,
                             kinds=("floor", "demo"))
    growth = {n: [(l["rss_kib_end"] - l["rss_kib_at"][1]) / 1024 for l in ls] for n, ls in lines.items()}
    second_half = {n: [(l["rss_kib_end"] - l["rss_kib_half"]) / 1024 for l in ls] for n, ls in lines.items()}
    first = {n: [l["rss_kib_at"][1] / 1024 for l in ls] for n, ls in lines.items()}
    return [
        Row(f"memory: resident after {MEMORY_FIRST} frames", "MiB", first),
        Row(f"memory: growth {MEMORY_FIRST} to {MEMORY_FRAMES} frames", "MiB", growth, "< 1 MiB",
            lambda v, m: v < 1),
        # A leak grows in both halves; a warm-up plateau only in the first.
        Row(f"memory: growth {MEMORY_FRAMES // 2} to {MEMORY_FRAMES} frames", "MiB", second_half),
    ]


INPUT_MINUTES = 30.0
INPUT_SAMPLE_S = 10.0
INPUT_SEED = 20261222


def resident_kib(pid):
    status = Path(f"/proc/{pid}/status").read_text()
    return next(int(l.split()[1]) for l in status.splitlines() if l.startswith("VmRSS:"))


def fig_input(bench):
    """Resident size under input for INPUT_MINUTES: the same seeded storm
    (orvane-xtest storm: drags with buttons 1 and 3, flicks, wheel turns, the
    demo's keys) into the floor and the demo on each backend, all at once,
    each on an Xvfb of its own, so that the machine's load falls on all
    alike. The floor answers the left drags and draws at each; the keys and
    the other buttons it ignores, so its figure is what the driver and the X
    client libraries do under the same pointer input, without the demo's
    switches. Judged: the growth over the last half (a warm-up levels off in
    the first)."""
    chosen = [s for s in bench.subjects if s.kind in ("floor", "demo")]
    seconds = INPUT_MINUTES * 60
    servers, runs, storms = [], [], []
    try:
        for s in chosen:
            server = Xvfb()
            servers.append(server)
            own = dataclasses.replace(bench, display=server.display)
            run = Running(own, s, swap_log=False)
            runs.append(run)
            run.wait_first_frame()
        time.sleep(1)
        for run, server in zip(runs, servers):
            own = dataclasses.replace(bench, display=server.display)
            storms.append(subprocess.Popen([str(XTEST), "-", "storm", *map(str, WINDOW_MIDDLE), str(seconds),
                                            str(INPUT_SEED)], env=own.env(), stdout=subprocess.DEVNULL,
                                           stderr=open(LOGS / f"input-{run.name}.log", "w")))
        start = time.monotonic()
        samples = {r.name: [] for r in runs}
        while any(p.poll() is None for p in storms):
            for r in runs:
                if r.proc.poll() is not None:
                    raise SubjectFailed(f"{r.name} ended with {r.proc.returncode} under input; "
                                        f"see {LOGS / (r.name + '.log')}")
                samples[r.name].append((time.monotonic() - start, resident_kib(r.proc.pid)))
            time.sleep(min(INPUT_SAMPLE_S, max(0.5, seconds / 20)))
        for p, r in zip(storms, runs):
            if p.returncode != 0:
                raise SubjectFailed(f"orvane-xtest storm into {r.name} failed; see {LOGS / f'input-{r.name}.log'}")
        time.sleep(1)  # the last input answered
        for r in runs:
            samples[r.name].append((time.monotonic() - start, resident_kib(r.proc.pid)))
    finally:
        for p in storms:
            stop(p)
        for r in runs:
            r.stop()
        for server in servers:
            server.stop()

    def at(series, t):  # the sample nearest t
        return min(series, key=lambda ts: abs(ts[0] - t))[1]

    mb = lambda kib: kib * 1024 / 1e6
    first = {n: [mb(v[0][1])] for n, v in samples.items() if v}
    whole = {n: [mb(v[-1][1] - v[0][1])] for n, v in samples.items() if v}
    half = {n: [mb(v[-1][1] - at(v, v[-1][0] / 2))] for n, v in samples.items() if v}
    for n, v in samples.items():
        note(f"input, {n}: resident kB at s: " + " ".join(f"{t:.0f}:{kb}" for t, kb in v))
    minutes = f"{INPUT_MINUTES:g} min"
    return [
        Row(f"memory under input ({minutes}): resident at its start", "MB", first),
        Row(f"memory under input ({minutes}): growth over the whole run", "MB", whole),
        # Where the floor, with the same GL calls and no toolkit, grows as
        # well, the growth is the driver's: the demo's figure stands beside
        # the floor's, unjudged (a run's spread is several MB either way).
        Row(f"memory under input ({minutes}): growth over the last half", "MB", half,
            "< 1 MB; else beside floor", lambda v, m: True if v < 1 else None if m.get("floor", 0) >= 1 else False),
    ]


FIGURES = {
    "startup": fig_startup,
    "frame": fig_frame,
    "idle": fig_idle,
    "coast": fig_coast,
    "hidden": fig_hidden,
    "flood": fig_flood,
    "latency": fig_latency,
    "memory": fig_memory,
    "input": fig_input,
}

# What --smoke shortens: one round, no warm-up, seconds instead of minutes;
# the figures are not worth reading, only that every path runs.
SMOKE = dict(IDLE_SETTLE_S=0.2, IDLE_S=0.5, COAST_S=0.5, HIDDEN_S=0.5, FLOOD_EVENTS=200, LATENCY_MOVES=5,
             FRAME_COUNT=50, MEMORY_FRAMES=400, MEMORY_FIRST=100, INPUT_MINUTES=0.2)


# --------------------------------------------------------------------- table

def fmt(x):
    if x is None:
        return "-"
    return f"{x:.2f}" if abs(x) < 1e5 else f"{x:.3g}"


def render(lines):
    """Rows of cells to aligned text: the first column left, the rest right
    aligned, except the last two (target and result), left."""
    widths = [max(len(r[i]) for r in lines if i < len(r)) for i in range(len(lines[0]))]
    out = []
    for r in lines:
        cells = []
        for i, c in enumerate(r):
            left = i == 0 or i >= len(r) - 2
            cells.append(c.ljust(widths[i]) if left else c.rjust(widths[i]))
        out.append("  ".join(cells).rstrip())
    return out


def column_cell(row, bench, name):
    """A subject's median and its ratio to the floor's."""
    if name in bench.pending:
        return ["pending", ""]
    value = row.value(name)
    if value is None:
        return ["-", ""]
    floor = row.value("floor")
    ratio = f"{value / floor:.2f}" if name != "floor" and floor and row.cells is None else ""
    return [fmt(value), ratio]


def print_table(rows, bench):
    head = ["figure"]
    for name in bench.columns:
        head += [name, "" if name == "floor" else "x floor"]
    head += ["target", "result"]
    lines = [head]
    for r in rows:
        label = f"{r.figure} ({r.unit})" if r.unit else r.figure
        line = [label]
        for name in bench.columns:
            line += column_cell(r, bench, name)
        verdicts = r.verdicts(bench)
        line += [r.target, " ".join(f"{n} {v}" for n, v in verdicts.items())]
        lines.append(line)
        if r.spread:
            line = ["  min - max"]
            for name in bench.columns:
                v = r.samples.get(name)
                line += [f"{fmt(min(v))} - {fmt(max(v))}" if v and name not in bench.pending else "", ""]
            lines.append(line + ["", ""])
    text = render(lines)
    print(text[0])
    print("-" * max(len(t) for t in text))
    print("\n".join(text[1:]))

    if PHASE_TABLE:
        print("\nstart-up phases: ms from exec, median")
        lines = [["phase"] + bench.columns + ["", ""]]
        for key, label in PHASES:
            line = [label]
            for name in bench.columns:
                v = PHASE_TABLE.get(key, {}).get(name)
                line.append("pending" if name in bench.pending else fmt(statistics.median(v)) if v else "-")
            lines.append(line + ["", ""])
        print("\n".join(render(lines)))

    print(f"\nruns after {bench.warmup} warm-up round(s), subjects interleaved; Xvfb {bench.display}; "
          f"x floor = median / floor median; rounds: "
          + (str(bench.rounds) if bench.rounds else
             "startup 15, frame 5, idle/coast/hidden/flood/latency 3, memory 1"))
    print("freeglut has no free rotation (no coasting rows) and is left out of memory (the floor's frame); "
          "'-' where a subject has no such figure")
    for name, why in bench.pending.items():
        print(f"{name} pending: {why}")


# ---------------------------------------------------------------------- main

def backend_problem(bench, subject):
    """Why the demo cannot stand for this backend (None: it runs on it).
    Today's program may ignore ORVANE_PLATFORM; its stamped backend tells."""
    try:
        with Running(bench, subject, swap_log=False, stamps=True) as run:
            run.wait_first_frame()
            _, backend = parse_stamps(run.stderr_text())
    except SubjectFailed as e:
        return str(e)
    if backend is None:
        note(f"the demo stamps no backend; {subject.name} taken as asked")
        return None
    if backend != subject.name:
        return f"ORVANE_PLATFORM={subject.name} runs the {backend} backend"
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--rounds", "--pairs", dest="rounds", type=int,
                    help="measured rounds (each subject once) per figure (default: per figure)")
    ap.add_argument("--warmup", type=int, default=1, help="unmeasured rounds first, to warm the caches (1)")
    ap.add_argument("--figures", default=",".join(FIGURES),
                    help=f"comma-separated, from: {', '.join(FIGURES)}")
    ap.add_argument("--backends", default=",".join(BACKENDS),
                    help="the demo's columns, comma-separated, from: x11, qt (both)")
    ap.add_argument("--no-peer", action="store_true", help="leave the freeglut column out")
    ap.add_argument("--no-build", action="store_true", help="use the binaries as they are")
    ap.add_argument("--demo", type=Path, metavar="PATH",
                    help=f"measure this binary as the demo instead of {DEMO}")
    ap.add_argument("--input-minutes", type=float, metavar="M",
                    help=f"length of the memory-under-input run ({INPUT_MINUTES:g})")
    ap.add_argument("--json", type=Path, help="also write every sample to this file")
    ap.add_argument("--smoke", action="store_true",
                    help="one short round of every figure: checks that the bench runs, measures nothing")
    args = ap.parse_args()
    if (args.rounds is not None and args.rounds < 1) or args.warmup < 0:
        ap.error("--rounds must be at least 1 and --warmup at least 0")
    chosen = [f.strip() for f in args.figures.split(",") if f.strip()]
    unknown = [f for f in chosen if f not in FIGURES]
    if unknown:
        ap.error(f"unknown figure(s) {', '.join(unknown)}; known: {', '.join(FIGURES)}")
    backends = [b.strip() for b in args.backends.split(",") if b.strip()]
    if not backends and args.backends.strip():
        ap.error("--backends names none")
    wrong = [b for b in backends if b not in BACKENDS] + [b for i, b in enumerate(backends) if b in backends[:i]]
    if wrong:
        ap.error(f"--backends: {', '.join(wrong)} (known once each: {', '.join(BACKENDS)})")
    if args.input_minutes is not None:
        if args.input_minutes <= 0:
            ap.error("--input-minutes must be more than 0")
        globals()["INPUT_MINUTES"] = args.input_minutes
    if args.smoke:
        globals().update(SMOKE)
        args.rounds, args.warmup = 1, 0

    LOGS.mkdir(parents=True, exist_ok=True)
    for old in LOGS.glob("*.log"):
        old.unlink()

    demo = args.demo.resolve() if args.demo else DEMO
    if not args.no_build:
        note(f"building the floor, the peer, the probes and the program in {BENCH_BUILD}")
        build_bench()
    for path in (FLOOR, SWAP_PRELOAD, XTEST):
        if not path.exists():
            sys.exit(f"bench: {path} is missing; run without --no-build")

    columns, pending = ["floor"], {}
    subjects = [floor_subject()]
    demo_missing = next((f"{p} is missing" for p in (demo, FRAMES) if not os.access(p, os.X_OK)), None)
    for b in backends:
        columns.append(b)
        if demo_missing:
            pending[b] = demo_missing
        else:
            subjects.append(demo_subject(b, demo))
    if not args.no_peer:
        columns.append("freeglut")
        if os.access(FREEGLUT, os.X_OK):
            subjects.append(freeglut_subject())
        else:
            pending["freeglut"] = f"{FREEGLUT} is missing (freeglut3-dev not installed when built?)"

    runtime_dir = tempfile.mkdtemp(prefix="orvane-bench-")
    os.chmod(runtime_dir, 0o700)
    xvfb = Xvfb()
    try:
        bench = Bench(display=xvfb.display, runtime_dir=runtime_dir, scratch=Path(runtime_dir),
                      rounds=args.rounds, warmup=args.warmup, subjects=subjects, pending=pending, columns=columns)
        for s in [s for s in subjects if s.kind == "demo"]:
            problem = backend_problem(bench, s)
            if problem:
                note(f"{s.name}: {problem}; its column stays pending")
                pending[s.name] = problem
                subjects.remove(s)
        rows = []
        for name in chosen:
            note(f"figure {name} on {xvfb.display}")
            rows += FIGURES[name](bench)
    except SubjectFailed as e:
        sys.exit(f"bench: {e}")
    finally:
        xvfb.stop()
        shutil.rmtree(runtime_dir, ignore_errors=True)

    print_table(rows, bench)
    if args.json:
        args.json.write_text(json.dumps(
            {"rounds": bench.rounds, "warmup": bench.warmup, "columns": columns, "pending": pending,
             "rows": [{"figure": r.figure, "unit": r.unit, "samples": r.samples, "target": r.target,
                       "cells": r.cells, "result": r.verdicts(bench)} for r in rows],
             "phases_ms": PHASE_TABLE}, indent=1))
    if args.smoke and "startup" in chosen:
        # Every subject takes part in start-up: each measured column has figures.
        empty = [s.name for s in subjects if not any(r.samples.get(s.name) for r in rows)]
        if empty:
            sys.exit(f"bench: no figures from {', '.join(empty)}")


if __name__ == "__main__":
    main()
