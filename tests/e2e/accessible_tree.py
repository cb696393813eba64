# SPDX-License-Identifier: GPL-3.0-or-later
# Prints what a screen reader sees of one application on the accessibility
# bus: every object with a name, depth first, as "role<TAB>name<TAB>x,y,w,h",
# or nothing when the application is not (yet) there.
import sys

import pyatspi


def walk(node, out, depth=0):
    if node is None or depth > 30:
        return
    try:
        name = node.name or ""
        role = node.getRoleName()
    except Exception:
        return
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        extents = "%d,%d,%d,%d" % (box.x, box.y, box.width, box.height)
    except Exception:
        extents = "-"
    if name:
        out.append("%s\t%s\t%s" % (role, name, extents))
    for k in range(node.childCount):
        walk(node.getChildAtIndex(k), out, depth + 1)


def main():
    wanted = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for k in range(desktop.childCount):
        app = desktop.getChildAtIndex(k)
        if app is not None and app.name == wanted:
            out = []
            walk(app, out)
            print("\n".join(out))
            return 0
    return 1


sys.exit(main())
