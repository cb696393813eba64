# SPDX-License-Identifier: GPL-3.0-or-later
"""check_end_to_end.py BUILD: a teacher's correction from the studio to the pupil's viewer.

In a private desktop: norvel-studio opens a copy of the made demo book; a new
hotspot is dragged out on an empty part of the first spread and its text
typed; a take is recorded from a capture file that SDL's disk audio driver
reads in place of a microphone (a 1 kHz tone between room noise); the book is
saved, and "Open in Viewer" starts the norvel launcher on it. The viewer
shows the new text as the tip over the new hotspot (read off the screen with
Tesseract, and through AT-SPI too when the viewer shows up on the
accessibility bus in time), and a click on it plays
the take: the viewer's own sound output (SDL's disk driver again) is the
tone. While the viewer has the book, a further save in the studio is refused
and says so, and the book stays as saved.
"""
import math
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Session, application, copy_demo_book, descendant, fail, hotspots, until  # noqa: E402

build = os.path.abspath(sys.argv[1])
TAKE_RATE = 22050
TONE = 1000.0
NEW_TEXT = "A bird sings in the tree."


def capture_file(path):
    """Room noise, a second of tone, room noise for long enough."""
    samples = []
    for i in range(TAKE_RATE // 2):
        samples.append((i * 7919) % 61 - 30)
    for i in range(TAKE_RATE):
        samples.append(int(9000 * math.sin(2 * math.pi * TONE * i / TAKE_RATE)))
    for i in range(TAKE_RATE * 8):
        samples.append((i * 104729) % 61 - 30)
    with open(path, "wb") as f:
        f.write(struct.pack("<%dh" % len(samples), *samples))


def tone_share(samples, rate, frequency):
    """The share of the sound's energy at `frequency` (Goertzel), 0..1, over
    the samples from the first to the last loud one."""
    loud = [i for i, x in enumerate(samples) if abs(x) > 500]
    if not loud:
        return 0.0
    samples = samples[loud[0]:loud[-1] + 1]
    k = 2 * math.cos(2 * math.pi * frequency / rate)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    energy = sum(x * x for x in samples)
    return 2 * power / (len(samples) * energy) if energy else 0.0


def text_on_screen(session, x, y, width, height):
    """What Tesseract reads in a piece of the screen, enlarged three times."""
    shot = os.path.join(session.work, "tip.png")
    width, height = min(width, 1280 - x), min(height, 900 - y)  # the session's screen
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "%dx%d" % (width, height),
                    "-i", "%s+%d,%d" % (session.env["DISPLAY"], x, y), "-frames:v", "1",
                    "-vf", "scale=iw*3:ih*3", shot], check=True, env=session.env, timeout=30)
    return subprocess.run(["tesseract", shot, "-", "--psm", "6"], capture_output=True, text=True,
                          timeout=60).stdout


def geometry(session, window):
    out = session.xdotool("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"])


session = Session()
viewer_pid = ""
try:
    import pyatspi

    book = copy_demo_book(build, session.work)
    first = hotspots(build, book, 1)
    # An empty band on the right page, below its lowest sentence.
    right = [h for h in first if (h[0] + h[2]) / 2 >= 451] or first
    top = max(h[3] for h in right) + 20
    new_rect = (560, top, 800, top + 32)
    if any(h[0] < new_rect[2] and new_rect[0] < h[2] and h[1] < new_rect[3] and new_rect[1] < h[3]
           for h in first):
        fail("no empty band for the new hotspot")

    capture = os.path.join(session.work, "microphone.raw")
    capture_file(capture)
    # The viewer the studio starts inherits this: SDL's disk driver writes what
    # it plays to `out`, and the board keeps its own size, so canvas pixels are
    # screen pixels.
    out = os.path.join(session.work, "played.raw")
    studio_env = dict(session.env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILEIN=capture,
                      SDL_DISKAUDIOFILE=out, NORVEL_SCALE="1")
    studio = session.start([os.path.join(build, "studio", "norvel-studio"), book], env=studio_env)
    app = application("norvel-studio")
    if app is None:
        fail("the studio does not come up")
    view = descendant(app, lambda a: a.name == "Spread" and a.getRole() != pyatspi.ROLE_FRAME)
    listed = descendant(app, lambda a: a.name == "Hotspots" and a.childCount == len(first))
    if view is None or listed is None:
        fail("the studio shows no spread or no hotspot list")
    extents = view.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    zoom = extents.width / 902.0

    def on_screen(x, y):
        return int(extents.x + x * zoom + 0.5), int(extents.y + y * zoom + 0.5)

    # Drag out the new hotspot, then type its text into the Text field.
    x1, y1 = on_screen(new_rect[0], new_rect[1])
    x2, y2 = on_screen(new_rect[2], new_rect[3])
    session.xdotool("mousemove", x1, y1, "mousedown", "1", "mousemove", (x1 + x2) // 2, (y1 + y2) // 2,
                    "mousemove", x2, y2, "mouseup", "1")
    if not until(lambda: listed.childCount == len(first) + 1, 30):
        fail("the drag made no hotspot")
    time.sleep(0.3)
    session.xdotool("type", "--delay", "20", NEW_TEXT)
    session.xdotool("key", "Return")
    if not until(lambda: listed.getChildAtIndex(len(first)).name.startswith(NEW_TEXT), 30):
        fail("the new hotspot's text is %r" % listed.getChildAtIndex(len(first)).name)

    # A take: the count-in, the tone and some room, then keep it.
    def button(name):
        return descendant(app, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == name)
    button("Record").queryAction().doAction(0)
    stop = button("Stop")
    if stop is None:
        fail("recording did not start")
    # The level meter shows the tone come and go: then the take holds it all.
    level = descendant(app, lambda a: a.name == "Level" and a.getRole() == pyatspi.ROLE_PROGRESS_BAR)
    if level is None:
        fail("no level meter")
    if not until(lambda: level.queryValue().currentValue > 20, 60, 0.05):
        fail("the level meter never showed the tone")
    if not until(lambda: level.queryValue().currentValue < 5, 30, 0.05):
        fail("the level meter never fell after the tone")
    time.sleep(0.3)
    stop.queryAction().doAction(0)
    keep = until(lambda: (lambda b: b if b is not None and b.getState().contains(pyatspi.STATE_ENABLED)
                          else None)(button("Keep Take")), 30)
    if keep is None:
        fail("no take to keep")
    keep.queryAction().doAction(0)
    if not until(lambda: "no sound" not in listed.getChildAtIndex(len(first)).name, 30):
        fail("the take did not become the hotspot's sound")

    session.xdotool("key", "ctrl+s")
    document = os.path.join(book, "BK", "UserInfo.dll")
    if not until(lambda: NEW_TEXT in open(document, encoding="utf-8").read(), 30):
        fail("the save did not write the new hotspot")
    if not os.path.isdir(os.path.join(book, "BK.bak")):
        fail("the save kept no BK.bak/")
    saved = open(document, "rb").read()
    # The saved book meets the content check as the made one did.
    check = subprocess.run([os.path.join(build, "norvel-pack"), "check", os.path.join(book, "BK")],
                           capture_output=True, text=True, timeout=120)
    if check.returncode != 0 or not check.stdout.rstrip().endswith(": 0 problems"):
        fail("the saved book fails the content check: %s" % check.stdout[-500:])

    # The pupil's side, from the studio's menu.
    viewer_item = descendant(app, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and
                             a.name == "Open in Viewer")
    if viewer_item is None:
        fail("no Open in Viewer")
    viewer_item.queryAction().doAction(0)
    window = until(lambda: session.xdotool("search", "--onlyvisible", "--name", "^Mivora$").split("\n")[0], 30)
    if not window:
        fail("the viewer shows no window")
    # Started by the studio, not by this check: ended with the session all the same.
    viewer_pid = session.xdotool("getwindowpid", window)
    time.sleep(1.0)
    wx, wy = geometry(session, window)
    cx, cy = (new_rect[0] + new_rect[2]) // 2, (new_rect[1] + new_rect[3]) // 2
    sx, sy = wx + 130 + cx, wy + 104 + cy  # the canvas's place on the board
    session.xdotool("mousemove", sx - 3, sy)
    session.xdotool("mousemove", sx, sy)
    # The tip: through AT-SPI where the viewer is on the accessibility bus, and
    # read off the screen in any case (the tip sits just below the pointer).
    viewer = application("norvel", 20, int(viewer_pid) if viewer_pid.isdigit() else None)
    if viewer is not None:
        tip = descendant(viewer, lambda a: a.name == NEW_TEXT and a.getState().contains(pyatspi.STATE_SHOWING))
        if tip is None:
            labels = [a.name for a in pyatspi.findAllDescendants(
                viewer, lambda a: a.getRole() == pyatspi.ROLE_LABEL)]
            fail("no tip %r over the new hotspot; labels: %r" % (NEW_TEXT, labels))
    seen = until(lambda: (lambda t: t if "bird sings" in t else None)(
        text_on_screen(session, max(0, sx - 40), sy, 520, 60)), 20, 0.5)
    if not seen:
        fail("the screen shows no tip %r over the new hotspot" % NEW_TEXT)

    before = os.path.getsize(out) if os.path.exists(out) else 0
    session.xdotool("click", "1")

    def played():
        """The tone's share once the sound after the click has played and ended."""
        with open(out, "rb") as f:
            f.seek(before - before % 4)
            raw = f.read()
        left = list(struct.unpack("<%dh" % (len(raw) // 4 * 2), raw[: len(raw) // 4 * 4]))[0::2]
        loud = [i for i, x in enumerate(left) if abs(x) > 500]
        if not loud or len(left) - loud[-1] < 44100 // 4:
            return None
        return tone_share(left, 44100, TONE)
    share = until(played, 30) or 0.0
    if share < 0.8:
        fail("the click played no take: %.2f of the sound is the tone" % share)
    # The viewer holds the book: the studio's next save is refused and says so.
    field = descendant(app, lambda a: a.name == "Text" and a.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT))
    # The edit goes through AT-SPI, as a screen reader's would; the viewer
    # has the keyboard, so the studio takes it back for its Ctrl+S.
    field.queryEditableText().setTextContents(NEW_TEXT + " Again.")
    if not until(lambda: listed.getChildAtIndex(len(first)).name.startswith(NEW_TEXT + " Again."), 30):
        fail("the second edit did not take")
    studio_window = session.xdotool("search", "--name", "Norvel Studio$").split("\n")[0]
    session.xdotool("windowfocus", "--sync", studio_window)
    session.xdotool("key", "ctrl+s")
    refusal = descendant(app, lambda a: a.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and
                         a.getState().contains(pyatspi.STATE_SHOWING), 30)
    if refusal is None:
        fail("a save over the open book was not refused")
    said = [a.name for a in pyatspi.findAllDescendants(refusal, lambda a: a.getRole() == pyatspi.ROLE_LABEL)]
    if not any("open in the viewer" in text for text in said):
        fail("the refusal says %r" % said)
    if open(document, "rb").read() != saved:
        fail("the refused save changed the book")
    print("end to end ok: new hotspot saved, its tip shown, its take played (%.2f tone), "
          "a save over the open book refused" % share)
finally:
    if viewer_pid.isdigit():
        try:
            os.kill(int(viewer_pid), 9)
        except OSError:
            pass
    session.close()
