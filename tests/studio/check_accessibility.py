# SPDX-License-Identifier: GPL-3.0-or-later
"""check_accessibility.py BUILD: the studio as a screen reader meets it.

Starts a private Xvfb and session bus, the accessibility bus on it, and
norvel-studio on a copy of the demo book, then reads the window through
AT-SPI: the list "Hotspots" holds one item per hotspot of the spread on show,
each named first by its text; the text field is named "Text"; the menus hold
the actions by their menu names; selecting an item through AT-SPI puts its
text into the field.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1])
work = tempfile.mkdtemp(prefix="studio-a11y-")
processes = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    raise SystemExit(1)


def start(args, env=None, **kw):
    p = subprocess.Popen(args, env=env, **kw)
    processes.append(p)
    return p


def until(what, timeout, step=0.2):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = what()
        if value:
            return value
        time.sleep(step)
    return None


try:
    book = os.path.join(work, "book")
    shutil.copytree(os.path.join(build, "demo", "BK"), os.path.join(book, "BK"))
    listing = subprocess.run(
        [os.path.join(build, "norvel-pack"), "hotspots", os.path.join(book, "BK", "UserInfo.dll"), "1"],
        check=True, capture_output=True, text=True).stdout
    texts = [line.split("\t", 5)[5] for line in listing.splitlines() if line.count("\t") >= 5]
    if len(texts) < 2:
        fail("the demo book's first spread has too few hotspots: %r" % listing)

    read_fd, write_fd = os.pipe()
    start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x900x24", "-nolisten", "tcp", "-noreset"],
          pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as displays:
        display = displays.readline().strip()
    if not display:
        fail("Xvfb did not start")

    bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        fail("no session bus")

    runtime = os.path.join(work, "run")
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ)
    env.update({
        "DISPLAY": ":" + display,
        "DBUS_SESSION_BUS_ADDRESS": address,
        "XDG_RUNTIME_DIR": runtime,
        "XDG_DATA_HOME": os.path.join(work, "data"),
        "HOME": work,
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "NO_AT_BRIDGE": "0",
    })
    env.pop("QT_QPA_PLATFORM", None)
    os.environ.update(env)
    import pyatspi  # reads the bus address now

    start([os.path.join(build, "studio", "norvel-studio"), book], env=env)

    def studio():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "norvel-studio":
                return app
        return None

    app = until(studio, 30)
    if app is None:
        fail("norvel-studio does not show up on the accessibility bus")

    def find(predicate):
        def safe(a):
            try:
                return a is not None and predicate(a)
            except Exception:  # an object gone while it is read
                return False
        return pyatspi.findDescendant(app, safe, True)

    hotspots = until(lambda: find(lambda a: a.name == "Hotspots" and a.childCount > 0), 15)
    if hotspots is None:
        fail("no list named Hotspots with items")
    names = [hotspots.getChildAtIndex(i).name for i in range(hotspots.childCount)]
    if len(names) != len(texts):
        fail("Hotspots lists %d items for %d hotspots: %r" % (len(names), len(texts), names))
    for name, text in zip(names, texts):
        if not name.startswith(text):
            fail("item %r does not begin with its text %r" % (name, text))

    field = find(lambda a: a.name == "Text" and a.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT))
    if field is None:
        fail("no text field named Text")

    items = set()
    for menu_item in pyatspi.findAllDescendants(app, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM):
        items.add(menu_item.name)
    for wanted in ("Save", "Undo", "Redo", "Quit", "Open in Viewer", "Renumber in Reading Order"):
        if not any(name == wanted or name.startswith(wanted + " ") or name.startswith(wanted + "…")
                   for name in items):
            fail("no menu item %r among %r" % (wanted, sorted(items)))

    # An item's one action selects it, as a screen reader's user would.
    item = hotspots.getChildAtIndex(1)
    item.queryAction().doAction(0)
    shown = until(lambda: field.queryText().getText(0, -1) == texts[1], 10)
    if not shown:
        fail("selecting item 2 shows %r in Text, not %r" % (field.queryText().getText(0, -1), texts[1]))
    print("accessibility ok: %d hotspots, Text, %d menu items" % (len(names), len(items)))
finally:
    for p in reversed(processes):
        p.kill()
        p.wait()
    shutil.rmtree(work, ignore_errors=True)
