#!/usr/bin/python3
"""Measures the built rotafor, unmodified, from outside, on an X server of its own (Xvfb).

What reaches the screen is read from the X server's DAMAGE extension (bench/damage_watch.c,
built by this script): every drawing a program sends to the server is reported with the time
it arrived. The process's CPU is the sum over all its threads (/proc/PID/task/*/schedstat,
in nanoseconds), its peak memory VmHWM from /proc/PID/status.

  start-up  the first damage after the launch: time, CPU and peak memory at that moment, for
            rotafor on an empty data folder and for the floor (bench floor_bench chinese: a
            full-screen window with one large bold Chinese label), alternating, medians;
            instructions to the first damage with callgrind (all threads), one run each.
  spin      rotafor on a folder with eight 12 MP photos: PageDown starts a draw; the frames
            that reach the server while it spins give the tick interval (p50, p99) and the
            process CPU per tick.
  fireworks PageDown again stops it: the frames of the show that reach the server give the
            frame rate, the interval p99 and the CPU per frame, at each screen size.

Usage: bench/outside.py [--smoke] [--rounds N] [--before DIR] [--sizes 1920x1080,3840x2160]
                        [--floor PROGRAM] [--skip startup,callgrind,spin] BUILD_DIR
  BUILD_DIR holds app/rotafor and bench/floor_bench; --before DIR adds DIR/app/rotafor (another
  build, e.g. of an earlier commit) to every round, so that before and after see the same load.
  --smoke runs everything once, briefly, and only checks that each figure came out.
Prints one line per figure. Exit 77 when the tools it needs are missing.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77


def need_tools(smoke):
    tools = ["Xvfb", "xdotool", "cc", "convert"] + ([] if smoke else ["valgrind"])
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        sys.exit(SKIP)
    if not os.path.exists("/usr/include/X11/extensions/Xdamage.h"):
        print("skipped: missing libxdamage-dev (X11/extensions/Xdamage.h)")
        sys.exit(SKIP)


def build_watcher(work):
    out = os.path.join(work, "damage_watch")
    subprocess.run(["cc", "-O2", "-o", out, os.path.join(HERE, "damage_watch.c"), "-lXdamage",
                    "-lX11"], check=True)
    return out


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def percentile(values, p):
    values = sorted(values)
    if not values:
        return float("nan")
    k = (len(values) - 1) * p / 100.0
    low = int(k)
    high = min(low + 1, len(values) - 1)
    return values[low] + (values[high] - values[low]) * (k - low)


class XServer:
    def __init__(self, size):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp", "-screen",
             "0", size + "x24"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended before it took clients")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait()


class DamageWatch:
    """Collects (time, x, y, w, h) of every drawing reaching the server."""

    def __init__(self, watcher, env, timeout):
        self.events = []
        self.lock = threading.Lock()
        self.process = subprocess.Popen([watcher, str(timeout)], stdout=subprocess.PIPE, env=env,
                                        text=True)
        first = self.process.stdout.readline()
        if not first.startswith("ready"):
            raise RuntimeError("damage_watch did not start")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            fields = line.split()
            with self.lock:
                self.events.append((float(fields[0]), *map(int, fields[1:5])))

    def after(self, t):
        with self.lock:
            return [e for e in self.events if e[0] > t]

    def wait_first_after(self, t, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            events = self.after(t)
            if events:
                return events[0][0]
            time.sleep(0.001)
        return None

    def wait_quiet(self, quiet=0.5, limit=15.0):
        """Waits until nothing has been drawn for `quiet` seconds: the server's repaint of
        what an ended program covered can come late on a busy machine, and must not count
        as the next program's first drawing."""
        start = time.monotonic()
        while time.monotonic() - start < limit:
            with self.lock:
                last = self.events[-1][0] if self.events else None
            now = time.monotonic()
            if (last is None or now - last >= quiet) and now - start >= quiet:
                return
            time.sleep(0.05)

    def stop(self):
        self.process.terminate()
        self.process.wait()


def cpu_seconds(pid):
    """CPU of all the threads of the process that are alive now."""
    total = 0
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                    total += int(f.read().split()[0])
            except OSError:
                pass
    except OSError:
        return float("nan")
    return total / 1e9


def peak_rss_mib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return float("nan")


def environment(display, home):
    env = dict(os.environ)
    env.update({"DISPLAY": display, "QT_QPA_PLATFORM": "xcb", "HOME": home,
                "XDG_RUNTIME_DIR": os.path.join(home, "run"),
                "XDG_CACHE_HOME": os.path.join(home, "cache"),
                "XDG_CONFIG_HOME": os.path.join(home, "config"),
                "PULSE_SERVER": "unix:/nonexistent/rotafor-bench-no-sound"})
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env


def stop_process(process):
    """Ends the process and lets the server repaint what its window covered: that repaint
    is a drawing too and must not count as the next program's first."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    time.sleep(0.5)


def first_paint(command, watcher, env, settle=0.0):
    """Time, CPU and peak memory at the first drawing that reaches the server; the program
    then runs `settle` seconds more before it is ended."""
    watch = DamageWatch(watcher, env, 60)
    try:
        watch.wait_quiet()
        launched = time.monotonic()
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        painted = watch.wait_first_after(launched, 30)
        cpu = cpu_seconds(process.pid)
        rss = peak_rss_mib(process.pid)
        time.sleep(settle)
        stop_process(process)
    finally:
        watch.stop()
    if painted is None:
        raise RuntimeError("no drawing reached the X server: " + " ".join(command))
    return (painted - launched) * 1000.0, cpu * 1000.0, rss


def instructions_to_first_paint(command, watcher, env, work, name, attempts=3):
    """callgrind's instruction count (all threads) when the first drawing reached the server.
    A drawing left over from the program before (the server repainting what its window covered)
    can arrive late on a busy machine and end the run before callgrind has started the program;
    such a run writes no counts and is made again."""
    for attempt in range(attempts):
        count = instructions_once(command, watcher, env, work, "%s.%d" % (name, attempt))
        if count is not None:
            return count
        time.sleep(2.0)
    raise RuntimeError("callgrind wrote no counts in %d runs: %s" % (attempts, " ".join(command)))


def instructions_once(command, watcher, env, work, name):
    out = os.path.join(work, "callgrind.%s" % name)
    watch = DamageWatch(watcher, env, 600)
    try:
        watch.wait_quiet()
        launched = time.monotonic()
        process = subprocess.Popen(["valgrind", "--tool=callgrind", "--dump-instr=no",
                                    "--callgrind-out-file=" + out] + command, env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        painted = watch.wait_first_after(launched, 500)
        # The program ends by the signal's default action; callgrind writes its counts then.
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=120)
        time.sleep(0.5)
    finally:
        watch.stop()
    if painted is None:
        raise RuntimeError("no drawing under callgrind: " + " ".join(command))
    if not os.path.exists(out):
        return None
    with open(out) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise RuntimeError("no totals in " + out)


def make_photos(folder, count, smoke):
    os.makedirs(os.path.join(folder, "奖品图片"), exist_ok=True)
    size = "400x300" if smoke else "4000x3000"
    for i in range(1, count + 1):
        path = os.path.join(folder, "奖品图片", "%d.jpg" % i)
        if not os.path.exists(path):
            # A smooth picture of its own for every slot, 12 MP as a phone takes them.
            subprocess.run(["convert", "-seed", str(i), "-size", "40x30", "plasma:", "-resize",
                            size + "!", "-quality", "90", path], check=True)
    prizes = "".join("%s=3\r\n" % n for n in "一二三四五六七八")
    with open(os.path.join(folder, "config.a"), "wb") as f:
        f.write(("[zbt]\r\n" + prizes).encode("gbk"))


def frames_of(events, gap=0.004):
    """Drawings closer than `gap` seconds to the one before belong to one frame."""
    frames = []
    for e in events:
        if not frames or e[0] - frames[-1] > gap:
            frames.append(e[0])
    return frames


def stage_window(pid, env):
    for _ in range(100):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                               env=env, capture_output=True, text=True).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.1)
    raise RuntimeError("no window of rotafor")


def spin_and_fireworks(rotafor, folder, watcher, env, size, seconds):
    """Tick interval and CPU per tick of a spin, then frames of the show after the stop."""
    watch = DamageWatch(watcher, env, 600)
    process = subprocess.Popen([rotafor, "--data-dir", folder], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        launched = time.monotonic()
        if watch.wait_first_after(launched, 60) is None:
            raise RuntimeError("rotafor painted nothing")
        window = stage_window(process.pid, env)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, check=False)
        time.sleep(3)  # the photos decoded, the sound plug-in loaded
        started = time.monotonic()
        subprocess.run(["xdotool", "key", "Next"], env=env, check=True)
        if watch.wait_first_after(started, 10) is None:
            raise RuntimeError("PageDown did not start the spin")
        time.sleep(0.5)
        begin = time.monotonic()
        cpu_begin = cpu_seconds(process.pid)
        time.sleep(seconds)
        cpu_end = cpu_seconds(process.pid)
        end = time.monotonic()
        spin = frames_of([e for e in watch.after(begin) if e[0] <= end])
        stopped = time.monotonic()
        cpu_stop = cpu_seconds(process.pid)
        subprocess.run(["xdotool", "key", "Next"], env=env, check=True)
        # The show lasts 3.5 s; its first 3 s are taken (the fade-out thins the last frames).
        time.sleep(3.2)
        show = frames_of([e for e in watch.after(stopped + 0.2) if e[0] <= stopped + 3.2])
        cpu_show = cpu_seconds(process.pid) - cpu_stop
    finally:
        stop_process(process)
        watch.stop()
    ticks = [(b - a) * 1000.0 for a, b in zip(spin, spin[1:])]
    frames = [(b - a) * 1000.0 for a, b in zip(show, show[1:])]
    return {
        "tick_p50": percentile(ticks, 50), "tick_p99": percentile(ticks, 99),
        "tick_cpu_ms": (cpu_end - cpu_begin) * 1000.0 / max(1, len(spin)),
        "ticks": len(spin),
        "fps": (len(show) - 1) / (show[-1] - show[0]) if len(show) > 1 else 0.0,
        "frame_p99": percentile(frames, 99),
        "frame_cpu_ms": cpu_show * 1000.0 / max(1, len(show)), "frames": len(show),
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--before")
    parser.add_argument("--floor", help="the floor program (default BUILD_DIR/bench/floor_bench)")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--sizes", default="1920x1080,3840x2160")
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--skip", default="", help="comma-separated: startup,callgrind,spin")
    args = parser.parse_args()
    need_tools(args.smoke)
    skip = set(filter(None, args.skip.split(",")))
    rounds = 1 if args.smoke else args.rounds
    builds = {"after": os.path.join(args.build, "app", "rotafor")}
    if args.before:
        builds["before"] = os.path.join(args.before, "app", "rotafor")
    floor = [args.floor or os.path.join(args.build, "bench", "floor_bench"), "chinese"]

    work = tempfile.mkdtemp(prefix="rotafor-outside.")
    print("load %.2f at the start" % load())
    figures = {}
    try:
        watcher = build_watcher(work)
        home = os.path.join(work, "home")
        empty = os.path.join(work, "empty")
        os.makedirs(empty)
        photos = os.path.join(work, "photos")
        make_photos(photos, 8, args.smoke)

        server = XServer("1920x1080")
        try:
            env = environment(server.display, home)
            kinds = [("floor", floor)] + [
                (name, [path, "--data-dir", empty]) for name, path in builds.items()]
            if "startup" not in skip:
                results = {name: [] for name, _ in kinds}
                for r in range(rounds):
                    # Alternating order, so that no kind always runs first.
                    order = kinds[r % len(kinds):] + kinds[:r % len(kinds)]
                    for name, command in order:
                        results[name].append(first_paint(command, watcher, env))
                for name, runs in results.items():
                    t, cpu, rss = (statistics.median(v) for v in zip(*runs))
                    figures[name] = (t, cpu, rss)
                    print("start-up %-7s first paint %7.1f ms  CPU %7.1f ms  peak RSS %6.1f MiB"
                          "  (median of %d)" % (name, t, cpu, rss, len(runs)))
                for name in builds:
                    f, b = figures[name], figures["floor"]
                    print("start-up %-7s / floor: first paint %.2f  CPU %.2f  peak RSS %.2f"
                          % (name, f[0] / b[0], f[1] / b[1], f[2] / b[2]))
            if "callgrind" not in skip and not args.smoke:
                # Cold: a user folder of its own, as on the first start ever (the program
                # decodes its built-in pictures and keeps them). Warm: the user folder of the
                # runs above, after one start to fill it, as on every later start.
                for cache in ("cold", "warm"):
                    counts = {}
                    for name, command in kinds:
                        if cache == "cold":
                            run_env = environment(server.display,
                                                  tempfile.mkdtemp(prefix="home.", dir=work))
                        else:
                            run_env = env
                            # Long enough for what it keeps for later starts to be written.
                            first_paint(command, watcher, env, settle=3.0)
                        counts[name] = instructions_to_first_paint(command, watcher, run_env,
                                                                   work, cache + "." + name)
                        print("instructions to first paint %-7s %s %8.1f M"
                              % (name, cache, counts[name] / 1e6))
                    for name in builds:
                        print("instructions to first paint %-7s %s / floor: %.2f (goal <= 1.5)"
                              % (name, cache, counts[name] / counts["floor"]))
        finally:
            server.stop()

        if "spin" not in skip:
            seconds = 1.5 if args.smoke else 6.0
            cpu_per_frame = {}
            for size in args.sizes.split(","):
                server = XServer(size)
                try:
                    env = environment(server.display, home)
                    for r in range(rounds):
                        for name, path in (list(builds.items()) if r % 2 == 0
                                           else list(builds.items())[::-1]):
                            m = spin_and_fireworks(path, photos, watcher, env, size, seconds)
                            cpu_per_frame.setdefault((name, size), []).append(m["frame_cpu_ms"])
                            print("%s %-7s spin: %d ticks, interval p50 %.1f p99 %.1f ms, CPU "
                                  "%.2f ms per tick | fireworks: %d frames, %.1f fps, interval "
                                  "p99 %.1f ms, CPU %.2f ms per frame  (load %.2f)"
                                  % (size, name, m["ticks"], m["tick_p50"], m["tick_p99"],
                                     m["tick_cpu_ms"], m["frames"], m["fps"], m["frame_p99"],
                                     m["frame_cpu_ms"], load()))
                            if m["ticks"] < 2 or m["frames"] < 2:
                                raise RuntimeError("no spin or no show reached the X server")
                finally:
                    server.stop()
            sizes = args.sizes.split(",")
            if len(sizes) == 2:
                for name in builds:
                    small = statistics.median(cpu_per_frame[(name, sizes[0])])
                    large = statistics.median(cpu_per_frame[(name, sizes[1])])
                    print("fireworks %-7s CPU per frame %s / %s: %.2f (goal <= 1.3)"
                          % (name, sizes[1], sizes[0], large / small))
    finally:
        print("load %.2f at the end" % load())
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
