#!/usr/bin/env python3
"""Start-up, memory and new-game figures of the game window against a bare Qt window.

Runs build-bench/bench/startup_bench as separate processes, interleaved round by round, each in a
working directory of its own holding the board's settings file, and prints the medians and the
ratios:

  default board (no settings file, 25 x 25 of 14-pixel squares) against the bare window:
      start-up to the first painted frame, and peak memory;
  boards of one-pixel squares and gaps, 25 x 25 up to 16,000 x 16,000:
      start-up against 25 x 25, peak memory in bytes per cell above 25 x 25,
      a new game (F2) to the next painted frame against 25 x 25.

  bench/startup.py [--rounds N] [--bench PATH] [--boards 25,2000,16000] [--pause SECONDS]
                   [--compare PATH]

The order of the runs turns each round. --compare runs another build of startup_bench on the same
boards in each round as well, and compares their start-up ratios. The platform is
QT_QPA_PLATFORM, offscreen unless set (xvfb-run works too).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
parser = argparse.ArgumentParser()
parser.add_argument("--rounds", type=int, default=5)
parser.add_argument("--bench", default=os.path.join(root, "build-bench", "bench", "startup_bench"))
parser.add_argument("--boards", default="25,2000,16000")
parser.add_argument("--new-games", type=int, default=5)
# An X server is still tidying up after a client that has just quit, and the next one then starts
# late; a pause between runs keeps that out of the comparison.
parser.add_argument("--pause", type=float, default=0.5)
parser.add_argument("--compare", help="another build of startup_bench to run on the boards too")
args = parser.parse_args()
boards = [int(b) for b in args.boards.split(",")]
env = dict(os.environ)
env.setdefault("QT_QPA_PLATFORM", "offscreen")


def run(command, cwd, bench=args.bench):
    time.sleep(args.pause)
    load = os.getloadavg()[0]
    env["VERMO_LAUNCH_NS"] = str(time.monotonic_ns())
    out = subprocess.run([bench] + command, cwd=cwd, env=env, check=True,
                         capture_output=True, text=True).stdout
    return dict({k: float(v) for k, v in (f.split("=") for f in out.split())}, load=load)


with tempfile.TemporaryDirectory() as tmp:
    dirs = {}
    for name in ["bare", "default"] + boards:
        d = os.path.join(tmp, str(name))
        os.mkdir(d)
        if isinstance(name, int):
            subprocess.run([args.bench, "prepare", str(name), str(name), "1", "1"], cwd=d,
                           check=True)
        dirs[name] = d
    if args.compare:
        for b in boards:
            dirs[f"compare {b}"] = dirs[b]
    results = {name: [] for name in dirs}
    grid_ms = {b: [] for b in boards}
    grid_faults = {b: [] for b in boards}
    for r in range(args.rounds):
        names = list(dirs)
        for name in names[r % len(names):] + names[:r % len(names)]:
            mode = ["bare"] if name == "bare" else ["game", "--new-games", str(args.new_games)]
            bench = args.compare if str(name).startswith("compare") else args.bench
            results[name].append(run(mode, dirs[name], bench))
        for b in boards:
            built = run(["grid", str(b), str(b)], tmp)
            grid_ms[b].append(built["grid_ms"])
            grid_faults[b].append(built.get("page_faults", -1))
        print(f"round {r + 1} of {args.rounds} done", file=sys.stderr)


def med(name, key):
    return statistics.median(x[key] for x in results[name])


def least(name, key):
    return min(x[key] for x in results[name])


def spread(xs, fmt="{:.3f}"):
    return (fmt.format(statistics.median(xs)) + " [" + fmt.format(min(xs)) + "-" +
            fmt.format(max(xs)) + "]")


loads = [x["load"] for xs in results.values() for x in xs]
print(f"platform {env['QT_QPA_PLATFORM']}, {args.rounds} rounds, medians (and the least start-up)")
print(f"load (1 min) during the runs: {spread(loads, '{:.2f}')} on {os.cpu_count()} cores")
print(f"{'window':>14} {'start-up ms':>12} {'least':>7} {'peak MiB':>9} {'view px':>9} "
      f"{'new game ms':>12}")
for name in dirs:
    print(f"{str(name):>14} {med(name, 'startup_ms'):12.1f} {least(name, 'startup_ms'):7.1f} "
          f"{med(name, 'peak_kb') / 1024:9.1f} {med(name, 'view_px'):9.0f} "
          f"{med(name, 'new_game_ms'):12.2f}")
print()
print("default board against the bare window (goal <= 1.2):")
print(f"  start-up ratio {med('default', 'startup_ms') / med('bare', 'startup_ms'):.3f}"
      f" (least to least {least('default', 'startup_ms') / least('bare', 'startup_ms'):.3f})")
print(f"  processor time to the first frame: {med('default', 'cpu_ms'):.1f} ms against "
      f"{med('bare', 'cpu_ms'):.1f} ms, ratio {med('default', 'cpu_ms') / med('bare', 'cpu_ms'):.3f}"
      f" (goal <= 1.05; start-up goal under Xvfb <= 1.1 too)")
print(f"  peak memory to the first frame: {med('default', 'peak_kb') / 1024:.1f} MiB against "
      f"{med('bare', 'peak_kb') / 1024:.1f} MiB, ratio "
      f"{med('default', 'peak_kb') / med('bare', 'peak_kb'):.3f} (goal <= 1.05); over the whole "
      f"run {med('default', 'run_peak_kb') / med('bare', 'run_peak_kb'):.3f}")
small = boards[0]
print(f"boards of one-pixel squares against {small} x {small}:")
for b in boards[1:]:
    cells = b * b
    extra = (med(b, "peak_kb") - med(small, "peak_kb")) * 1024
    view = (med(b, "view_px") - med(small, "view_px")) * 4
    print(f"  {b} x {b}: start-up ratio {med(b, 'startup_ms') / med(small, 'startup_ms'):.3f}"
          f" (grid alone {statistics.median(grid_ms[b]):.1f} ms, "
          f"{statistics.median(grid_faults[b]):.0f} page faults; goal for the largest: start-up"
          f" <= grid + {small} x {small} = "
          f"{statistics.median(grid_ms[b]) + med(small, 'startup_ms'):.1f} ms, measured "
          f"{med(b, 'startup_ms'):.1f} ms)")
    print(f"    memory {extra / cells:.3f} bytes a cell above {small} x {small}, "
          f"{(extra - view) / cells:.3f} without the larger view's own pixels (goal <= 1.1)")
    print(f"    new game ratio {med(b, 'new_game_ms') / med(small, 'new_game_ms'):.3f}"
          f" (goal for 2000 x 2000 <= 2)")
for build in ["", "compare "] if args.compare else [""]:
    for b in boards[1:]:
        rounds = [x["startup_ms"] / y["startup_ms"]
                  for x, y in zip(results[f"{build}{b}" if build else b],
                                  results[f"{build}{small}" if build else small])]
        print(f"  {build or 'this build '}{b} x {b} against {small} x {small}, start-up round by "
              f"round: {spread(rounds)} (goal for the largest <= 1.5)")
print(f"  every board against the bare window: peak memory above it, in bytes a cell: " +
      ", ".join(f"{b}: {(med(b, 'peak_kb') - med('bare', 'peak_kb')) * 1024 / (b * b):.2f}"
                for b in boards))
