#!/usr/bin/python3
"""Follows the game as a screen reader does: listens on the AT-SPI bus for what the game tells
assistive technology, and plays through its menus and buttons over AT-SPI.

    screen_reader.py PROGRAM FOLDER

FOLDER holds a settings file for an 8 x 8 board at speed 990, and a high-score table that no game
here enters. Run inside a session bus of its own and an X server with a window manager. Prints
what it heard and fails on the first surprise.
"""
import re
import subprocess
import sys

from atspi_game import (alerts, answer_alert, close, fail, heard, heard_note, listen, notes,
                        press, pump, wait_for, window_named)
import pyatspi

program, folder = sys.argv[1:3]
speed = 990
new_game = "New game, 8 columns by 8 rows"
about = "Vermo v1.4, a game of the Vermo project.\nBugs: issue tracker"

listen()

run = subprocess.Popen([program], cwd=folder)

# The first game runs into the wall at once; its start is told once the window is active, which
# may be only after the alert.
answer_alert(1)
wait_for("start note", heard_note(new_game))

press("Demonstration")
wait_for("demonstration note", heard_note("Demonstration on\n" + new_game))
wait_for("three foods", lambda: len(notes()) >= notes().index("Demonstration on\n" + new_game) + 4)
press("Pause")
wait_for("pause note", heard_note("Paused"))
# Nothing moves while the game is paused, so nothing is said.
pump(0.5)
if notes()[-1] != "Paused":
    fail("something was said while paused")
press("Unpause")
wait_for("unpause note", heard_note("Unpaused"))
wait_for("food after the pause", lambda: notes()[-1] != "Unpaused")
press("Demonstration")
wait_for("demonstration off note", heard_note("Demonstration off\n" + new_game))
answer_alert(2)

press("About...")
wait_for("About lines", heard_note(about))
close(window_named("About Vermo"))
press("Help...")
wait_for("help text", lambda: len(notes()) > notes().index(about) + 1)
help_window = window_named("Vermo help")
shown = pyatspi.findDescendant(help_window, lambda a: a.name == "Help text").queryText()
help_text = shown.getText(0, shown.characterCount)
close(help_window)
press("Exit")
try:
    status = run.wait(30)
except subprocess.TimeoutExpired:
    run.kill()
    fail("the game did not end on Exit")
pump(0.2)
if status != 0:
    fail("the game ended with status %d" % status)

# Every note in order. Each food note carries the next score and length of its game; a new game
# starts the count again. Anything else, such as a note on a plain move, breaks the sequence.
eaten = 0
others = []
for text in notes():
    match = re.fullmatch(r"Score (\d+), length (\d+)", text)
    if match:
        if (int(match[1]), int(match[2])) != (speed * (eaten + 1), eaten + 2):
            fail("food note %r after %d foods" % (text, eaten))
        eaten += 1
        continue
    if new_game in text:
        eaten = 0
    others.append(text)
expected = [new_game, "Demonstration on\n" + new_game, "Paused", "Unpaused",
            "Demonstration off\n" + new_game, about, help_text]
if others != expected:
    fail("notes other than food: %r" % others[:6])
if not help_text.startswith(" " * 26 + "THE VERMO V1.4\n"):
    fail("the help text begins %r" % help_text[:40])

# The game-over alerts: their text, the score of the game that ended.
for alert in alerts():
    if alert[2] != "Vermo v1.4" or not re.fullmatch(r"Game Over!\nYour Score: \d+", alert[3]):
        fail("alert %r" % (alert,))
# The About and Help windows were active before their notes came, so nothing cut them off.
for name, note in (("About Vermo", about), ("Vermo help", help_text)):
    window = heard.index(next(h for h in heard if h[0] == "window" and h[2] == name))
    if window > heard.index(("note", note)):
        fail(name + " was told before it was active")

for h in heard:
    print(("heard: %r" % (h[1] if h[0] == "note" else h[1:],))[:120])
