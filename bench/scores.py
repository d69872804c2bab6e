#!/usr/bin/env python3
"""What a score file of some size costs a player: start, memory and close of the whole program,
one process per measurement, files of several sizes interleaved round by round.

  bench/scores.py [--rounds N] [--lines 10,100000,1000000] [--long BYTES] [--bench PATH]

For each file of LINES lines of "PlayerN=score" (the first size is the reference):
  start-up to the first painted frame, and its ratio to the reference;
  load and save in microseconds a line above the reference (the start's steps and the close);
  memory after the load, in bytes a line above the reference and above the file's own bytes;
  the longest the event loop stood still while a large table loaded in the background.
With --long, also a file whose first line is BYTES long: F4 until the High Scores grid is painted.

The platform is QT_QPA_PLATFORM, offscreen unless set. Build first: scripts/bench, or
cmake --build build-bench --target scores_fresh_bench.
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
parser.add_argument("--lines", default="10,100000,1000000")
parser.add_argument("--long", type=int, default=0)
parser.add_argument("--bench",
                    default=os.path.join(root, "build-bench", "bench", "scores_fresh_bench"))
parser.add_argument("--pause", type=float, default=0.3)
args = parser.parse_args()
sizes = [int(n) for n in args.lines.split(",")]
env = dict(os.environ)
env.setdefault("QT_QPA_PLATFORM", "offscreen")


def run(command, cwd):
    time.sleep(args.pause)
    env["VERMO_LAUNCH_NS"] = str(time.monotonic_ns())
    out = subprocess.run([args.bench] + command, cwd=cwd, env=env, check=True,
                         capture_output=True, text=True).stdout
    return {k: float(v) for k, v in (f.split("=") for f in out.split())}


with tempfile.TemporaryDirectory() as tmp:
    dirs = {}
    for n in sizes:
        d = os.path.join(tmp, str(n))
        os.mkdir(d)
        subprocess.run([args.bench, "write", str(n)], cwd=d, check=True)
        dirs[n] = d
    if args.long:
        d = os.path.join(tmp, "long")
        os.mkdir(d)
        subprocess.run([args.bench, "write-long", str(args.long)], cwd=d, check=True)
        dirs["long"] = d
    results = {name: [] for name in dirs}
    for r in range(args.rounds):
        for name, d in dirs.items():
            command = ["run", "10", "--f4"] if name == "long" else ["run", str(name)]
            results[name].append(run(command, d))
        print(f"round {r + 1} of {args.rounds} done", file=sys.stderr)


def med(name, key):
    return statistics.median(x[key] for x in results[name])


def spread(name, key):
    values = [x[key] for x in results[name]]
    return f"{min(values):.1f}-{max(values):.1f}"


print(f"platform {env['QT_QPA_PLATFORM']}, {args.rounds} rounds, medians (range)")
print(f"{'lines':>9} {'file MiB':>9} {'start-up ms':>18} {'table ms':>9} {'show ms':>9} "
      f"{'stall ms':>9} {'close ms':>9} {'rss MiB':>8} {'peak MiB':>9}")
for n in sizes:
    print(f"{n:>9} {med(n, 'file_bytes') / 2**20:9.1f} {med(n, 'startup_ms'):8.1f} "
          f"({spread(n, 'startup_ms'):>8}) {med(n, 'table_ms'):9.1f} {med(n, 'show_ms'):9.1f} "
          f"{med(n, 'stall_ms'):9.1f} {med(n, 'close_ms'):9.1f} {med(n, 'rss_kb') / 1024:8.1f} "
          f"{med(n, 'peak_kb') / 1024:9.1f}")
ref = sizes[0]
for n in sizes[1:]:
    lines = n - ref
    print(f"{n} lines against {ref}:")
    print(f"  start-up ratio {med(n, 'startup_ms') / med(ref, 'startup_ms'):.2f}")
    print(f"  load {(med(n, 'show_ms') - med(ref, 'show_ms')) * 1000 / lines:.3f} us a line at "
          f"the start, table there after {(med(n, 'table_ms') - med(ref, 'table_ms')) * 1000 / lines:.3f}"
          f" us a line; save {(med(n, 'close_ms') - med(ref, 'close_ms')) * 1000 / lines:.3f} us a line")
    file_bytes = med(n, "file_bytes") - med(ref, "file_bytes")
    rss = (med(n, "rss_kb") - med(ref, "rss_kb")) * 1024
    peak = (med(n, "peak_kb") - med(ref, "peak_kb")) * 1024
    print(f"  memory after the load {(rss - file_bytes) / lines:.1f} bytes a line above the file's"
          f" own {file_bytes / lines:.1f}; peak {(peak - file_bytes) / lines:.1f} above them")
if args.long:
    print(f"a first line of {args.long} bytes: F4 to the painted grid {med('long', 'f4_ms'):.1f} ms"
          f" ({spread('long', 'f4_ms')}), start-up {med('long', 'startup_ms'):.1f} ms")
