#!/usr/bin/python3
"""Ends the game while it asks for a player's name, the one place where the code that opened a
dialog would ask again, and again, if the dialog were simply closed.

    name_query_end.py HOW PROGRAM DATA_WRITER SESSION_MANAGER FOLDER

HOW is "signal" (SIGTERM to the game) or "session" (the end of an XSMP session). Starts the game
on a board of one column, where the first moves may eat the food, until a game scores and the
name query opens; then ends the game, which must close with status 0 and write both data files.
Run inside a session bus of its own and an X server with a window manager.
"""
import os
import re
import signal
import subprocess
import sys

import pyatspi
from atspi_game import alerts, fail, game, heard, listen, press, pump, wait_for

how, program, data_writer, session_manager, folder = sys.argv[1:6]
listen()

for attempt in range(60):
    work = os.path.join(folder, str(attempt))
    os.mkdir(work)
    # Every row scores 1: any food eaten enters the table.
    subprocess.run([data_writer, work, "1", "8", "990", "1"], check=True)
    command = [program] if how == "signal" else [session_manager, "0", "--", program]
    run = subprocess.Popen(command, cwd=work)
    del heard[:]
    wait_for("game-over alert", lambda: alerts())
    if not re.fullmatch(r"Game Over!\nYour Score: 0", alerts()[0][3]):
        break
    run.kill()
    run.wait()
else:
    fail("no game scored in 60 starts")

# OK on the alert opens the name query.
alert = pyatspi.findDescendant(game(), lambda a: a.getRole() == pyatspi.ROLE_ALERT)
press("OK", alert)
wait_for("name query", lambda: any(h[0] == "window" and h[2] == "Congratulations!!!"
                                   for h in heard))
pump(0.2)
os.kill(run.pid, signal.SIGTERM if how == "signal" else signal.SIGUSR1)
try:
    status = run.wait(30)
except subprocess.TimeoutExpired:
    run.kill()
    fail("the game did not end while asking for a name")
if status != 0:
    fail("the game ended with status %d" % status)
left = sorted(os.listdir(work))
if left != ["vermo.sco", "vermo.set"]:
    fail("the game left %r" % left)
print("ended in the name query after %d starts" % (attempt + 1))
