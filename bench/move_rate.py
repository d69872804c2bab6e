#!/usr/bin/env python3
"""The move rate at the top speed level (a 1 ms clock) on a real X server, against its two floors.

Starts Xvfb (1920 x 1080 x 24) and runs build-bench/bench/window_rate_bench as separate processes,
interleaved round by round, the order turning each round:

  game    the main window in demonstration, as it runs: each firing of its timer makes the moves
          its clock owes;
  single  the same window making one move a firing, as the clock did before it counted;
  short   the main window with a vermo one square long, as every game starts;
  bare    a bare 1 ms precise Qt timer, the floor the toolkit gives;
  frames  the same timer in a plain window of the board's size, each firing changing two squares,
          painted on the game's frames: the floor of any window that shows a change a millisecond;

on each board (one-pixel squares and gaps unless --look says otherwise), each fed alike: every
--feed moves (by default as often as the smallest board has room for over the run), so that a
board is never compared with one that eats more often. Prints medians with
their spread (least to most), the load, and the ratios: against the 1,000-a-second cadence, the
bare timer and the single-move window of the same round; the CPU per move of the game and of the
X server; and the game and X server together on each board against the first one. Its columns
B/move (the bytes the run wrote, nearly all of them to the X server) and faults/s (its page
faults) count rather than time, and so hold still where the machine's noise moves the CPU figures.
Its column whole/s counts the paints of the whole view a second; a jump that paints only what it
changed is not among them.

  bench/move_rate.py [--rounds 4] [--seconds 5] [--boards 25,1000,16000] [--look 1,1]
                     [--feed MOVES] [--modes game,short,single,bare,frames] [--bench PATH]
                     [--compare PATH [--compare-mode game]] [--unpatched PATH] [--busy N]
                     [--beat CYCLES]

The window paints on the screen's clock: its updates a second (paints of any of its widgets less
than 0.3 ms apart counted once) stay at or below the screen's refresh rate. --busy starts N
processes that keep a core busy each for the whole run, as a build beside the game would.

--beat runs the default board at a 101 ms beat once a round as well: CYCLES times a pause, then
Unpause; it prints the time from Unpause to the first move and the gaps between moves, in beats.

--compare runs another build of window_rate_bench, of the same command line, as the game in each
round as well ("compare"), or as the run --compare-mode names, and compares their CPU per move.
--unpatched runs an older build of window_rate_bench (its own command line: SECONDS SIDE ROUNDS)
in each round as well, and compares its window's rate.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
parser = argparse.ArgumentParser()
parser.add_argument("--rounds", type=int, default=4)
parser.add_argument("--seconds", type=int, default=5)
parser.add_argument("--boards", default="25,1000,16000")
parser.add_argument("--look", default="1,1", help="square size and gap in pixels")
parser.add_argument("--feed", type=int, help="moves between two foods on every board")
parser.add_argument("--bench", default=os.path.join(root, "build-bench", "bench",
                                                    "window_rate_bench"))
parser.add_argument("--modes", default="game,short,single,bare,frames")
parser.add_argument("--busy", type=int, default=0, help="processes keeping a core busy each")
parser.add_argument("--compare", help="another build of window_rate_bench to run as the game")
parser.add_argument("--compare-mode", default="game", choices=["game", "short", "single"],
                    help="the run the other build makes")
parser.add_argument("--unpatched", help="an older window_rate_bench to compare the rate with")
parser.add_argument("--beat", type=int, default=0, help="Unpause cycles at a 101 ms beat")
parser.add_argument("--screen", default="1920x1080x24")
args = parser.parse_args()
boards = [int(b) for b in args.boards.split(",")]
square, gap = (int(v) for v in args.look.split(","))
# The window grows the vermo to a quarter of the smallest board and feeds it while it fills less
# than half: over the run and its half-second start, with room to spare for the food the course
# meets by itself.
smallest = min(boards) ** 2
room = smallest // 2 - min(100000, smallest // 4)
feed = args.feed or max(10, -(-(args.seconds * 1000 + 500) * 3 // (2 * room)))


def start_xvfb():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", args.screen,
                               "-nolisten", "tcp"], pass_fds=[write],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    display = b""
    while not display.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit("Xvfb did not start")
        display += chunk
    os.close(read)
    return server, ":" + display.decode().strip()


server, display = start_xvfb()
busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(args.busy)]
env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
           VERMO_XSERVER_PID=str(server.pid))
env.pop("WAYLAND_DISPLAY", None)


def run(mode, side):
    time.sleep(0.3)  # let the server settle after the last client
    load = os.getloadavg()[0]
    if mode == "unpatched":
        out = subprocess.run([args.unpatched, str(args.seconds), str(side), "1"], env=env,
                             capture_output=True, text=True).stdout
        found = re.search(r"main window:\s*([\d.]+)", out)
        return {"moves_per_s": float(found.group(1)) if found else float("nan"), "load": load}
    command = ([args.compare, args.compare_mode] if mode == "compare" else [args.bench, mode]) + \
        [str(side), str(args.seconds)]
    if mode == "beat":
        command = [args.bench, "beat", str(args.beat)]
    elif mode != "bare":
        command += [str(square), str(gap), str(feed)]
    out = subprocess.run(command, env=env, capture_output=True, text=True)
    fields = {}
    for pair in out.stdout.split():
        key, _, value = pair.partition("=")
        try:
            fields[key] = float(value)
        except ValueError:
            fields[key] = value
    if "firings_per_s" in fields and mode in ("bare", "frames"):
        fields["moves_per_s"] = fields["firings_per_s"]
    if mode == "beat" and "first_move_beats" in fields:
        fields["moves_per_s"] = -1
    if "moves_per_s" not in fields:
        sys.exit(f"{' '.join(command)} failed:\n{out.stdout}{out.stderr}")
    if fields.get("over"):
        print(f"warning: the game ended during {mode} on {side}", file=sys.stderr)
    fields["load"] = load
    return fields


modes = args.modes.split(",") + (["compare"] if args.compare else []) + \
    (["unpatched"] if args.unpatched else [])
results = {(b, m): [] for b in boards for m in modes}
beats = []
try:
    for r in range(args.rounds):
        if args.beat:
            beats.append(run("beat", 0))
        for b in boards:
            order = modes[r % len(modes):] + modes[:r % len(modes)]
            for m in order:
                if m == "unpatched" and b < 100:  # it grows a vermo the small board cannot hold
                    continue
                if m == "frames" and b != boards[0]:  # compared on the first board only
                    continue
                results[(b, m)].append(run(m, b))
        print(f"round {r + 1} of {args.rounds} done", file=sys.stderr)
finally:
    for b in busy:
        b.terminate()
        b.wait()
    server.terminate()
    server.wait()


def values(b, m, key):
    return [x[key] for x in results.get((b, m), []) if key in x and x[key] >= 0]


def spread(xs, fmt="{:.1f}"):
    if not xs:
        return "-"
    return (fmt.format(statistics.median(xs)) + " [" + fmt.format(min(xs)) + "-" +
            fmt.format(max(xs)) + "]")


def ratios(b, top, bottom, key="moves_per_s"):
    pairs = zip(results.get((b, top), []), results.get((b, bottom), []))
    return [x[key] / y[key] for x, y in pairs if y.get(key, 0) > 0 and x.get(key, -1) >= 0]


def total(x):
    return x["cpu_us_per_move"] + max(x.get("x_cpu_us_per_move", 0), 0)


def per_second(x):
    return total(x) * x["moves_per_s"]


loads = [x["load"] for xs in results.values() for x in xs]
print(f"Xvfb {args.screen}, {args.rounds} rounds of {args.seconds} s, boards {args.boards}, "
      f"squares {square} px, gaps {gap} px, a food every {feed} moves")
print(f"load (1 min) during the runs: {spread(loads, '{:.2f}')} on {os.cpu_count()} cores")
print("medians [least-most]")
print(f"{'board':>6} {'run':>9} {'moves/s':>22} {'CPU us/move':>22} {'X CPU us/move':>22} "
      f"{'late':>7} {'X req/move':>10} {'B/move':>7} {'faults/s':>8} {'paints/s':>8} "
      f"{'updates/s':>9} {'whole/s':>7} {'foods/1000':>10}")
for b in boards:
    for m in modes:
        if not results[(b, m)]:
            continue
        print(f"{b:>6} {m:>9} {spread(values(b, m, 'moves_per_s')):>22} "
              f"{spread(values(b, m, 'cpu_us_per_move'), '{:.2f}'):>22} "
              f"{spread(values(b, m, 'x_cpu_us_per_move'), '{:.2f}'):>22} "
              f"{spread(values(b, m, 'late'), '{:.3f}'):>7} "
              f"{spread(values(b, m, 'x_requests_per_move'), '{:.2f}').split(' ')[0]:>10} "
              f"{spread(values(b, m, 'bytes_per_move'), '{:.0f}').split(' ')[0]:>7} "
              f"{spread(values(b, m, 'faults_per_s'), '{:.0f}').split(' ')[0]:>8} "
              f"{spread(values(b, m, 'paints_per_s'), '{:.0f}').split(' ')[0]:>8} "
              f"{spread(values(b, m, 'updates_per_s'), '{:.0f}').split(' ')[0]:>9} "
              f"{spread(values(b, m, 'whole_paints_per_s'), '{:.2f}').split(' ')[0]:>7} "
              f"{spread(values(b, m, 'foods_per_1000_moves'), '{:.1f}').split(' ')[0]:>10}")
print()
print("ratios, medians of the rounds [least-most]")
for b in boards:
    game = values(b, "game", "moves_per_s")
    print(f"{b} x {b}:")
    print(f"  game / 1000 a second          {spread([g / 1000 for g in game], '{:.3f}')}"
          f"   (goal >= 0.98)")
    if "bare" in modes:
        print(f"  game / bare timer             {spread(ratios(b, 'game', 'bare'), '{:.3f}')}")
    if "single" in modes:
        print(f"  game / one move a firing      {spread(ratios(b, 'game', 'single'), '{:.3f}')}")
    if args.unpatched and results[(b, "unpatched")]:
        print(f"  game / unpatched build        "
              f"{spread(ratios(b, 'game', 'unpatched'), '{:.3f}')}   (goal >= 1.2)")
    if "single" in modes:
        print(f"  CPU per move, game / single   "
              f"{spread(ratios(b, 'game', 'single', 'cpu_us_per_move'), '{:.3f}')}   (goal <= 1)")
    for m in [m for m in ("game", "compare") if m in modes]:
        pairs = zip(results[(b, m)], results[(boards[0], m)])
        print(f"  CPU per move of the {m}, game and X, against {boards[0]} x {boards[0]}   "
              f"{spread([total(x) / total(y) for x, y in pairs], '{:.3f}')}   (goal <= 1.2)")
    if args.compare and args.compare_mode in modes:
        pairs = zip(results[(b, args.compare_mode)], results[(b, "compare")])
        print(f"  CPU per move, game and X, {args.compare_mode} / compare   "
              f"{spread([total(x) / total(y) for x, y in pairs], '{:.3f}')}")


print()
print("the goals, each against its floor in the same rounds [least-most]")
for b in boards:
    for m in [m for m in ("game", "short") if m in modes]:
        print(f"  {b} x {b} {m:>5}: updates a second {spread(values(b, m, 'updates_per_s'))}"
              f"   (goal <= the screen's refresh, 60 on Xvfb)")
        print(f"  {b} x {b} {m:>5}: moves a second {spread(values(b, m, 'moves_per_s'))}"
              f"   (goal >= 980)")
if "short" in modes:
    small, large = boards[0], boards[-1]
    pairs = zip(results[(large, "short")], results[(small, "short")])
    print(f"  CPU per move, game and X, short vermo, {large} x {large} / {small} x {small}   "
          f"{spread([total(x) / total(y) for x, y in pairs], '{:.3f}')}   (goal <= 1.1)")
if "bare" in modes:
    for m in [m for m in ("short", "game") if m in modes]:
        b = boards[0]
        pairs = zip(results[(b, m)], results[(b, "bare")])
        print(f"  CPU a second at speed 1000, {m} on {b} x {b}, game and X / bare 1 ms timer   "
              f"{spread([per_second(x) / per_second(y) for x, y in pairs], '{:.3f}')}"
              f"   (goal <= 2)")
if "bare" in modes and "frames" in modes:
    b = boards[0]
    pairs = zip(results[(b, "frames")], results[(b, "bare")])
    print(f"  CPU a second, a plain window painting two squares a firing on the frames, and X / "
          f"bare 1 ms timer   {spread([per_second(x) / per_second(y) for x, y in pairs], '{:.3f}')}")
    for m in [m for m in ("short", "game") if m in modes]:
        pairs = zip(results[(b, m)], results[(b, "frames")])
        print(f"  CPU a second at speed 1000, {m} on {b} x {b}, game and X / that plain window   "
              f"{spread([per_second(x) / per_second(y) for x, y in pairs], '{:.3f}')}")
if "bare" in modes:
    print()
    print("the bare timer's firings replayed through the game's clock, moves a second:")
    for bound in (1, 2, 4, 8, 16):
        xs = [x[f"replay_bound_{bound}"] for b in boards for x in results[(b, "bare")]]
        print(f"  at most {bound:>2} a firing: {spread(xs)}")

if beats:
    print()
    print(f"the beat at {beats[0]['beat_ms']:.0f} ms, {args.beat} cycles of Unpause a round, medians "
          "of the rounds [least-most]:")
    first = [x["first_move_beats"] for x in beats]
    print(f"  Unpause to the first move, beats   {spread(first, '{:.3f}')}   "
          f"(each round's least to most: {min(x['first_move_least'] for x in beats):.3f}-"
          f"{max(x['first_move_most'] for x in beats):.3f}; goal: unchanged, 1.01-1.02)")
    print(f"  gaps between moves, beats          "
          f"{spread([x['gap_beats'] for x in beats], '{:.3f}')}   "
          f"(least to most of all: {min(x['gap_least'] for x in beats):.3f}-"
          f"{max(x['gap_most'] for x in beats):.3f}; goal: unchanged, within 0.83-1.25)")
