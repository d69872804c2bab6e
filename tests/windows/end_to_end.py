#!/usr/bin/env python3
"""The installer and the zip from start to end, as a player on Windows meets them, under Wine on an
X display.

  end_to_end.py INSTALLER ZIP WORKDIR [--install-mode /AllUsers|/CurrentUser] --probe PROBE
                [--icon ICO]

In a fresh Wine prefix (WORKDIR/prefix) whose user's short date format is dd.MM.yyyy:
- checks that INSTALLER carries every image of the game's icon ICO;
- installs silently with INSTALLER /S, checks what Apps & features reads of the uninstall entry
  (publisher, size, icon), runs --help, -v and an unknown option from a console of their own and
  from a command prompt (through PROBE, which reads the console's text back) and with no console,
  as Explorer starts a program (PROBE reads the message box), each with its exit status, starts the game from its Start menu entry (vermo.exe
  --user-data) with the real windows platform plugin and nothing of the build on its path, waits
  for the first game to end (it always does within 13 moves: the vermo starts in the middle of a
  25 x 25 board and runs straight on), answers the dialogs, photographs the board and checks that
  its pixels show the grid, the food and the vermo, closes the game with Q, decodes both data files
  in the user's application data folder with the key of their own last-write date, uninstalls
  silently, and checks that the program folder and the Start menu entry are gone and the data
  files are not;
- unpacks ZIP and starts its vermo.exe from a console in another folder, which then holds the
  data files, and leaves the application data folder alone.
Needs DISPLAY (run it under xvfb-run); the photographs are left in WORKDIR.
"""
import argparse
import datetime
import glob
import os
import shutil
import struct
import subprocess
import sys
import time
import zipfile
import zlib

parser = argparse.ArgumentParser()
parser.add_argument("installer")
parser.add_argument("zip")
parser.add_argument("workdir")
parser.add_argument("--install-mode", default="")
parser.add_argument("--probe", required=True)
parser.add_argument("--icon")
args = parser.parse_args()

work = os.path.abspath(args.workdir)
prefix = os.path.join(work, "prefix")
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)

env = {k: v for k, v in os.environ.items() if not k.startswith(("WINE", "QT_"))}
env.update(WINEPREFIX=prefix, WINEDEBUG="-all",
           WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d")
TITLE = "Vermo v1.4"
DATE_FORMAT = ("dd.MM.yyyy", "%d.%m.%Y")
failures = []


def step(text):
    print(f"-- {text}", flush=True)


def check(ok, text):
    print(("ok   " if ok else "FAIL ") + text, flush=True)
    if not ok:
        failures.append(text)
    return ok


def fatal(text):
    check(False, text)
    finish()


def finish():
    subprocess.run(["wineserver", "-k"], env=env)
    if failures:
        print(f"{len(failures)} check(s) failed", flush=True)
        sys.exit(1)
    print("all checks passed", flush=True)
    sys.exit(0)


def wine(*command, timeout=300):
    return subprocess.run(["wine", *command], env=env, timeout=timeout, capture_output=True,
                          text=True, errors="replace")


def registry(key):
    """The values of a registry key, by name."""
    values = {}
    for line in wine("reg", "query", key).stdout.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return values


def probe(mode, command, cwd=None):
    """PROBE's lines: the exit status first, then what the user saw."""
    result = subprocess.run(["wine", os.path.abspath(args.probe), mode, command], env=env,
                            cwd=cwd, timeout=120, capture_output=True, text=True, errors="replace")
    lines = [l.rstrip("\r") for l in result.stdout.splitlines()]
    if mode != "detached":
        return lines
    # The message box's lines come before the status there.
    return lines[-1:] + lines[:-1]


def wait_idle(timeout):
    """Waits until no program of the prefix runs any more."""
    try:
        subprocess.run(["wineserver", "-w"], env=env, timeout=timeout)
        return True
    except subprocess.TimeoutExpired:
        return False


def windows(name):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                         capture_output=True, text=True).stdout
    return [int(w) for w in out.split()]


def window_name(window):
    return subprocess.run(["xdotool", "getwindowname", str(window)], capture_output=True,
                          text=True).stdout.strip()


def wait_for(condition, timeout, what):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    fatal(f"{what} within {timeout} s")


def key(window, *keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], timeout=10)
    time.sleep(0.2)
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], timeout=10)


def screenshot(path):
    """The whole screen as rows of (r, g, b), saved as a PNG at path."""
    raw = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, check=True).stdout
    header = struct.unpack(">25I", raw[:100])
    size, width, height = header[0], header[4], header[5]
    byte_order, bpp, stride = header[7], header[11], header[12]
    masks, ncolors = header[14:17], header[19]
    if bpp not in (24, 32):
        fatal(f"a true-colour screen, not {bpp} bits a pixel")
    data = raw[size + 12 * ncolors:]
    step = bpp // 8
    order = "little" if byte_order == 0 else "big"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    rows = []
    for y in range(height):
        line = data[y * stride:y * stride + width * step]
        pixels = (int.from_bytes(line[x:x + step], order) for x in range(0, len(line), step))
        rows.append([tuple((p & m) >> s for m, s in zip(masks, shifts)) for p in pixels])
    png = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)
    chunk = lambda t, d: (struct.pack(">I", len(d)) + t + d +
                          struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                                   0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(png)) + chunk(b"IEND", b""))
    return rows


def lines_of(counts, least):
    """Runs of neighbouring indexes whose count reaches `least`, as their middles."""
    found, run = [], []
    for i, c in enumerate(counts + [0]):
        if c >= least:
            run.append(i)
        elif run:
            found.append(sum(run) / len(run))
            run = []
    return found


def check_board(rows):
    """The default board: 25 x 25 cells between 26 blue grid lines each way, one red food and the
    vermo in a colour of its own on a common ground."""
    blue = (0, 0, 255)
    height, width = len(rows), len(rows[0])
    across = lines_of([sum(p == blue for p in row) for row in rows], 300)
    down = lines_of([sum(rows[y][x] == blue for y in range(height)) for x in range(width)], 300)
    if not check(len(across) == 26 and len(down) == 26,
                 f"26 grid lines each way (found {len(across)} across, {len(down)} down)"):
        return
    steps = {round(b - a) for a, b in zip(across, across[1:])} | \
            {round(b - a) for a, b in zip(down, down[1:])}
    check(steps == {17}, f"grid lines 17 pixels apart, a 14-pixel square and a 3-pixel gap ({steps})")
    centres = {}
    for r in range(25):
        for c in range(25):
            y = round((across[r] + across[r + 1]) / 2)
            x = round((down[c] + down[c + 1]) / 2)
            centres[(c + 1, r + 1)] = rows[y][x]
    colours = list(centres.values())
    ground = max(set(colours), key=colours.count)
    food = [cell for cell, p in centres.items() if p == (255, 0, 0)]
    vermo = [cell for cell, p in centres.items() if p not in (ground, (255, 0, 0))]
    check(colours.count(ground) >= 25 * 25 - 4, f"one ground colour {ground} under the empty cells")
    check(len(food) == 1, f"one food square in red (at {food})")
    check(1 <= len(vermo) <= 3 and len({centres[c] for c in vermo}) == 1,
          f"the vermo: one to three squares of one colour (at {vermo}, "
          f"{sorted({centres[c] for c in vermo})})")
    check(any(c in (1, 25) or r in (1, 25) for c, r in vermo),
          "the vermo's head at the wall it ran into")


def decode(path, expected):
    """Decodes a data file as the game does, with the key of the local date of its last write in
    the short date format set in this prefix, and compares it with what the game writes."""
    stamp = os.stat(path).st_mtime
    key = datetime.datetime.fromtimestamp(stamp).strftime(DATE_FORMAT[1]).encode()
    stored = open(path, "rb").read().replace(b"\r\n", b"\n")
    plain = bytes(~(key[i % len(key)] ^ b) & 0xFF for i, b in enumerate(stored))
    if expected is None:
        lines = plain.split(b"\n")
        ok = len(lines) == 11 and lines[10] == b"" and all(
            b"=" in l and l.split(b"=", 1)[1].isdigit() for l in lines[:10])
    else:
        ok = plain == expected
    check(ok, f"{os.path.basename(path)} decodes under its last-write date {key.decode()} to what "
              f"the game wrote ({plain[:60]!r})")


step("a fresh Wine prefix")
wine("wineboot", "--init")
if not wait_idle(300):
    fatal("wineboot finished")
wine("reg", "add", r"HKCU\Control Panel\International", "/v", "sShortDate", "/t", "REG_SZ", "/d",
     DATE_FORMAT[0], "/f")
drive = os.path.join(prefix, "drive_c")

step("silent install" + (f" {args.install_mode}" if args.install_mode else ""))
result = wine(os.path.abspath(args.installer), "/S", *([args.install_mode] if args.install_mode else []))
wait_idle(120)
check(result.returncode == 0, f"the installer exits with 0 ({result.returncode})")
per_user = args.install_mode == "/CurrentUser"
if per_user:
    programs = glob.glob(os.path.join(drive, "users", "*", "AppData", "Local", "Programs", "Vermo"))
    menu = glob.glob(os.path.join(drive, "users", "*", "AppData", "Roaming", "Microsoft", "Windows",
                                  "Start Menu", "Programs"))
else:
    programs = [os.path.join(drive, "Program Files", "Vermo")]
    menu = [os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs")]
if not programs or not menu:
    fatal("the program and Start menu folders exist")
program, shortcut = programs[0], os.path.join(menu[0], "Vermo.lnk")
for name in ["vermo.exe", "uninstall.exe", "Qt6Core.dll", "Qt6Gui.dll", "Qt6Widgets.dll",
             "libstdc++-6.dll", "platforms/qwindows.dll", "styles/qwindowsvistastyle.dll"]:
    check(os.path.isfile(os.path.join(program, name)), f"installed {name}")
check(os.path.isfile(shortcut), "a Start menu entry")
if os.path.isfile(shortcut):
    check("--user-data".encode("utf-16-le") in open(shortcut, "rb").read(),
          "the Start menu entry starts the game with --user-data")

step("the setup program's icon and Apps & features")
if args.icon:
    ico, setup = open(args.icon, "rb").read(), open(os.path.abspath(args.installer), "rb").read()
    count = struct.unpack("<H", ico[4:6])[0]
    images = [ico[offset:offset + size] for size, offset in
              (struct.unpack("<II", ico[14 + 16 * i:22 + 16 * i]) for i in range(count))]
    check(count > 0 and all(image in setup for image in images),
          f"the setup program carries the game's icon, all {count} images")
program_win = wine("winepath", "-w", program).stdout.strip()
entry = registry(("HKCU" if per_user else "HKLM") +
                 r"\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vermo")
check(entry.get("Publisher") == "Vermo developers", f"the publisher ({entry.get('Publisher')})")
check(entry.get("DisplayIcon", "").lower() == (program_win + r"\vermo.exe,0").lower(),
      f"the icon is the game's ({entry.get('DisplayIcon')})")
installed = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(program) for f in fs)
estimated = int(entry.get("EstimatedSize", "0"), 0)
check(abs(estimated - installed / 1024) <= 0.02 * installed / 1024,
      f"the size in KiB ({estimated}; the program folder holds {installed / 1024:.0f})")

step("the options from a console, a command prompt and Explorer")
game = f'"{program_win}\\vermo.exe"'
for option, status, first in [("--help", 0, "Usage: vermo [--user-data]"),
                              ("-v", 0, "vermo 1.4"),
                              ("--bogus", 2, "vermo: unknown option '--bogus'; try 'vermo --help'")]:
    seen = probe("console", f"{game} {option}")
    check(seen[:2] == [f"exit {status}", first],
          f"{option} at the console it was started from, with status {status} ({seen[:2]})")
    if option == "--help":
        check(any(r"%APPDATA%\Vermo" in l for l in seen) and not any("man 6" in l or "manual" in l for l in seen),
              "the usage names %APPDATA%\\Vermo and no manual page")
    # A command prompt waits for a window program with start /wait, and has its status then.
    seen = probe("prompt", f'cmd /v:on /c "start /wait vermo.exe {option} & echo status !errorlevel!"',
                 cwd=program)
    check(first in seen[1:] and f"status {status}" in seen,
          f"{option} from cmd with start /wait, %ERRORLEVEL% {status} ({seen[1:3]}...)")
    seen = probe("detached", f"{game} {option}")
    check(seen[:3] == [f"exit {status}", f"caption {TITLE}", first],
          f"{option} with no console: a message box, status {status} ({seen[:3]})")

def play(start, folder, shots):
    """Starts the game in `folder`, lets the first game end, answers the dialogs, checks the board
    (photographs named `shots`-...) and closes the game with Q. True when a name went into the
    high-score table."""
    subprocess.Popen(start, env=env, cwd=folder)
    main = wait_for(lambda: windows(TITLE), 120, "the main window shows")[0]
    # The first game ends at the wall with a message box of the same caption.
    wait_for(lambda: len(windows(TITLE)) > 1, 60,
             f"a game-over message box with the game's caption, {TITLE}, shows")
    time.sleep(1)
    screenshot(os.path.join(work, f"{shots}-game-over.png"))
    named = False
    for _ in range(20):
        others = [w for w in windows(TITLE) if w != main] + windows("Congratulations!!!") + \
                 windows("High Scores")
        if not others:
            break
        box = others[0]
        # A score good enough for the table asks for a name; anything else is answered with Enter.
        if window_name(box) == "Congratulations!!!":
            key(box, "E", "Return")
            named = True
        elif window_name(box) == "High Scores":
            key(box, "Escape")
        else:
            key(box, "Return")
        time.sleep(0.5)
    else:
        fatal("the dialogs after the game go away")
    time.sleep(0.5)
    check_board(screenshot(os.path.join(work, f"{shots}-board.png")))
    key(main, "q")
    check(wait_idle(60), "the game ends after Q")
    return named


def check_data_files(folder, named):
    check(sorted(os.listdir(folder)) == ["vermo.sco", "vermo.set"],
          f"both data files and nothing else in {folder} ({sorted(os.listdir(folder))})")
    settings = os.path.join(folder, "vermo.set")
    scores = os.path.join(folder, "vermo.sco")
    if os.path.isfile(settings) and os.path.isfile(scores):
        decode(settings, b"3 25 25 3 14 900 16711680 255 -2147483634 -2147483630\n")
        # A name typed after a lucky game changes the table; its form is still known.
        decode(scores, None if named else
               b"".join(b"Player%d=%d\n" % (i, 9900 - 900 * i) for i in range(1, 11)))
    return settings, scores


step("start from the Start menu entry")
named = play(["wine", "start", wine("winepath", "-w", shortcut).stdout.strip()], work, "installed")
data = glob.glob(os.path.join(drive, "users", "*", "AppData", "Roaming", "Vermo"))
if not check(len(data) == 1, "the data folder in the user's application data"):
    finish()
settings, scores = check_data_files(data[0], named)
kept = {p: (os.stat(p).st_mtime_ns, open(p, "rb").read()) for p in (settings, scores)}

step("silent uninstall")
wine(os.path.join(program, "uninstall.exe"), "/S")
# The uninstaller runs on from a copy of itself in the temporary folder.
wait_idle(120)
check(not os.path.exists(program), "the program folder is gone")
check(not os.path.exists(shortcut), "the Start menu entry is gone")
check(all(os.path.isfile(p) for p in kept), "the player's data files stay")

step("the portable folder, started from a console elsewhere")
unpacked = os.path.join(work, "unpacked")
with zipfile.ZipFile(os.path.abspath(args.zip)) as archive:
    archive.extractall(unpacked)
folders = glob.glob(os.path.join(unpacked, "vermo-*-win64"))
if not check(len(folders) == 1 and os.path.isfile(os.path.join(folders[0], "vermo.exe")),
             "the zip unpacks into one folder with vermo.exe"):
    finish()
console = os.path.join(work, "console")
os.makedirs(console)
named = play(["wine", os.path.join(folders[0], "vermo.exe")], console, "portable")
check_data_files(console, named)
check(not [f for f in os.listdir(folders[0]) if f.startswith("vermo.s")],
      "nothing written into the program's folder")
check(all((os.stat(p).st_mtime_ns, open(p, "rb").read()) == v for p, v in kept.items()),
      "the application data folder left alone")
finish()
