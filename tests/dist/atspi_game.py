"""The game as assistive technology sees it over AT-SPI: what it says, and its controls pressed as
a screen reader user presses them. For the checks that run the real game in a session bus of its
own, under an X server with a window manager."""
import sys
import time

import pyatspi
from gi.repository import Gio, GLib

# What the game said, in order: ("note", text) for a notification as it is read, ("window", role,
# name, text) for a window that becomes active, text being what an alert shows.
heard = []

# A reader that falls behind reads a notification's text this many seconds after it showed, in
# the order they showed, as a screen reader busy with the events before it does.
lag = 0.0
shown = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    for h in heard:
        print(("  heard: %r" % (h,))[:160], file=sys.stderr)
    sys.exit(1)


def from_game(accessible):
    try:
        return accessible.getApplication().name == "vermo"
    except GLib.Error:
        return False


def on_showing(event):
    if event.detail1 != 1 or not from_game(event.source):
        return
    if event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
        if lag:
            shown.append((time.monotonic() + lag, event.source))
        else:
            heard.append(("note", event.source.name))


def read_due():
    while shown and shown[0][0] <= time.monotonic():
        heard.append(("note", shown.pop(0)[1].name))


def on_activate(event):
    source = event.source
    if not from_game(source):
        return
    text = ""
    if source.getRole() == pyatspi.ROLE_ALERT:
        labels = pyatspi.findAllDescendants(source, lambda a: a.getRole() == pyatspi.ROLE_LABEL)
        text = "\n".join(label.name for label in labels if label.name)
    heard.append(("window", source.getRoleName(), source.name, text))


def listen(late=0.0):
    """Listens, and switches assistive technology on for every application, as Orca does; with
    `late`, reads each notification that many seconds after it showed."""
    global lag
    lag = late
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    # A screen reader listens for changed names too, which the bus then keeps up to date for it.
    pyatspi.Registry.registerEventListener(lambda event: None,
                                           "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(on_activate, "window:activate")
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                         GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, -1, None)
    pump(0.5)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        read_due()
        time.sleep(0.005)


def wait_for(what, found, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.02)
        if found():
            return
    fail("no " + what + " within %d s" % seconds)


def notes():
    return [h[1] for h in heard if h[0] == "note"]


def lines():
    """What the notifications said, line by line: messages that come together share one."""
    return [line for note in notes() for line in note.split("\n")]


def heard_lines(*texts, past=None):
    """Whether these lines were said one after the other, apart from lines that start with `past`."""
    def found():
        said = [line for line in lines() if past is None or not line.startswith(past)]
        return any(said[k:k + len(texts)] == list(texts) for k in range(len(said)))
    return found


def alerts():
    return [h for h in heard if h[0] == "window" and h[1] == "alert"]


def game():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "vermo":
            return app
    return None


def press(name, within=None):
    """Does the default action of the game's control whose name (before any shortcut) is
    `name`, as a screen reader user does from the review of a window."""
    root = within or game()
    control = pyatspi.findDescendant(
        root, lambda a: a.name.split("\t")[0] == name and a.getRole() in (
            pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_PUSH_BUTTON))
    if control is None:
        fail("no control named " + name)
    control.queryAction().doAction(0)


def main_window_active_since(index):
    return lambda: ("window", "frame", "Vermo v1.4", "") in heard[index:]


def answer_alert(count):
    """Presses OK on the count-th game-over alert and waits for the main window to be active
    again: a button pressed over AT-SPI clicks a moment later, and until then the alert holds the
    game."""
    wait_for("game-over alert", lambda: len(alerts()) >= count)
    alert = pyatspi.findDescendant(game(), lambda a: a.getRole() == pyatspi.ROLE_ALERT)
    answered = len(heard)
    press("OK", alert)
    wait_for("the main window after the alert", main_window_active_since(answered))


def window_named(name):
    for window in game():
        if window.name == name:
            return window
    fail("no window named " + name)


def close(window):
    closed = len(heard)
    press("OK", window)
    wait_for("the main window after " + window.name, main_window_active_since(closed))
