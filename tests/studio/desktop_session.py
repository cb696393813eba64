# SPDX-License-Identifier: GPL-3.0-or-later
"""A private desktop for the studio's checks: Xvfb on a display it picks
itself, a session bus with the accessibility bus on it, and the programs
started there, all ended when the session closes."""
import os
import shutil
import subprocess
import tempfile
import time


def fail(message):
    raise SystemExit("FAIL: " + message)


def until(what, timeout, step=0.2):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            value = what()
        except Exception:  # an accessible object gone while it is read
            value = None
        if value:
            return value
        time.sleep(step)
    return None


class Session:
    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="studio-check-")
        self.processes = []
        read_fd, write_fd = os.pipe()
        self.start(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x900x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as displays:
            display = displays.readline().strip()
        if not display:
            fail("Xvfb did not start")
        bus = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            fail("no session bus")
        runtime = os.path.join(self.work, "run")
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": ":" + display,
            "DBUS_SESSION_BUS_ADDRESS": address,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_DATA_HOME": os.path.join(self.work, "data"),
            "HOME": self.work,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        })
        self.env.pop("QT_QPA_PLATFORM", None)
        os.environ.update(self.env)

    def start(self, args, env=None, **kw):
        p = subprocess.Popen(args, env=env, **kw)
        self.processes.append(p)
        return p

    def run(self, args, **kw):
        return self.start(args, env=self.env, **kw)

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True,
                              text=True, timeout=20).stdout.strip()

    def close(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.kill()
            p.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def application(name, timeout=90, pid=None):
    """The application on the accessibility bus by its name, or by its process."""
    import pyatspi

    def find():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            if app.name == name or (pid is not None and app.get_process_id() == pid):
                return app
        return None
    return until(find, timeout)


def descendant(root, predicate, timeout=30):
    import pyatspi

    def safe(a):
        try:
            return a is not None and predicate(a)
        except Exception:
            return False
    return until(lambda: pyatspi.findDescendant(root, safe, True), timeout)


def copy_demo_book(build, into):
    book = os.path.join(into, "book")
    shutil.copytree(os.path.join(build, "demo", "BK"), os.path.join(book, "BK"))
    return book


def hotspots(build, book, spread):
    """(left, top, right, bottom, text) of every hotspot of the spread, as the viewer reads them."""
    listing = subprocess.run(
        [os.path.join(build, "norvel-pack"), "hotspots", os.path.join(book, "BK", "UserInfo.dll"),
         str(spread)], check=True, capture_output=True, text=True).stdout
    out = []
    for line in listing.splitlines():
        fields = line.split("\t", 5)
        if len(fields) == 6:
            out.append((int(fields[1]), int(fields[2]), int(fields[3]), int(fields[4]), fields[5]))
    return out
