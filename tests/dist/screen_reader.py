#!/usr/bin/python3
"""Follows the game as a screen reader does: listens on the AT-SPI bus for what the game tells
assistive technology, and plays through its menus and buttons over AT-SPI.

    screen_reader.py PROGRAM FOLDER [LAG]

FOLDER holds a settings file for a 10 x 10 board at speed 990, and a high-score table that no game
here enters. With LAG, the listener reads each notification that many seconds after it showed, as
a screen reader that has fallen behind does. Run inside a session bus of its own and an X server
with a window manager. Prints what it heard and fails on the first surprise.
"""
import re
import subprocess
import sys

from atspi_game import (alerts, answer_alert, close, fail, heard, heard_lines, lines, listen,
                        press, pump, wait_for, window_named)
import pyatspi

program, folder = sys.argv[1:3]
late = float(sys.argv[3]) if len(sys.argv) > 3 else 0.0
speed = 990
new_game = "New game, 10 columns by 10 rows"
about = "Vermo v1.4, a game of the Vermo project.\nBugs: issue tracker"

listen(late)

run = subprocess.Popen([program], cwd=folder)

# The first game runs into the wall at once; its start is told once the window is active, which
# may be only after the alert, and what it ran into after the alert.
answer_alert(1)
# The food may lie on the way to the wall; what eating it says may come in between.
food = "Score "
wait_for("start notes", heard_lines(new_game, "Ran into the wall", past=food))

# Commands as fast as a player gives them, whatever the reader has yet to read.
press("Demonstration")
pump(2.5)
press("Pause")
pump(1.0)
press("Unpause")
press("Demonstration")
answer_alert(2)
wait_for("demonstration off notes",
         heard_lines("Demonstration off", new_game, "Ran into the wall", past=food),
         30 + late * 10)

press("About...")
wait_for("About lines", heard_lines(*about.split("\n")))
close(window_named("About Vermo"))
press("Help...")
wait_for("help text", lambda: lines()[-1:] == ["Do not press \"reset\" during the game."])
help_window = window_named("Vermo help")
shown = pyatspi.findDescendant(help_window, lambda a: a.name == "Help text").queryText()
help_text = shown.getText(0, shown.characterCount)
close(help_window)
# Shown again, the window says its lines once more, and nothing it said before.
press("About...")
wait_for("About lines again", lambda: lines().count(about.split("\n")[1]) == 2)
close(window_named("About Vermo"))
pump(late + 1.5)
press("Exit")
try:
    status = run.wait(30)
except subprocess.TimeoutExpired:
    run.kill()
    fail("the game did not end on Exit")
if status != 0:
    fail("the game ended with status %d" % status)

# Every line in order. Of scores that come faster than one a second only the last is said, so
# each food line carries a higher score than the last of its game, and the length that goes with
# it; a new game starts the count again. Anything else, such as a note on a plain move, or a
# note heard twice, breaks the sequence.
score = 0
others = []
for text in lines():
    match = re.fullmatch(r"Score (\d+), length (\d+)", text)
    if match:
        if int(match[1]) <= score or int(match[1]) != speed * (int(match[2]) - 1):
            fail("food note %r after score %d" % (text, score))
        score = int(match[1])
        continue
    if text == new_game:
        score = 0
    others.append(text)
expected = ([new_game, "Ran into the wall", "Demonstration on", new_game, "Paused", "Unpaused",
             "Demonstration off", new_game, "Ran into the wall"] + about.split("\n") +
            help_text.split("\n") + about.split("\n"))
if others != expected:
    for k, (got, want) in enumerate(zip(others + [None] * len(expected), expected)):
        if got != want:
            fail("line %d of the notes other than food is %r, not %r" % (k, got, want))
    fail("notes other than food after the last: %r" % others[len(expected):])
# Nothing moves while the game is paused, so nothing is said.
if lines()[lines().index("Paused") + 1] != "Unpaused":
    fail("something was said while paused")
if not help_text.startswith(" " * 26 + "THE VERMO V1.4\n"):
    fail("the help text begins %r" % help_text[:40])

# The game-over alerts: their text, the score of the game that ended.
for alert in alerts():
    if alert[2] != "Vermo v1.4" or not re.fullmatch(r"Game Over!\nYour Score: \d+", alert[3]):
        fail("alert %r" % (alert,))
# The About and Help windows were active before their notes came, so nothing cut them off.
for name, line in (("About Vermo", about.split("\n")[0]), ("Vermo help", help_text.split("\n")[0])):
    window = heard.index(next(h for h in heard if h[0] == "window" and h[2] == name))
    note = next(k for k, h in enumerate(heard) if h[0] == "note" and line in h[1].split("\n"))
    if window > note:
        fail(name + " was told before it was active")

for h in heard:
    print(("heard: %r" % (h[1] if h[0] == "note" else h[1:],))[:120])
