# SPDX-License-Identifier: GPL-3.0-or-later
"""check_accessibility.py BUILD: the studio as a screen reader meets it.

norvel-studio on a copy of the demo book in a private desktop, read through
AT-SPI: the list "Hotspots" holds one item per hotspot of the spread on show,
each named first by its text; the text field is named "Text"; the menus hold
the actions by their menu names; selecting an item through AT-SPI puts its
text into the field.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Session, application, copy_demo_book, descendant, fail, hotspots, until  # noqa: E402

build = os.path.abspath(sys.argv[1])
session = Session()
try:
    import pyatspi  # after the session: it reads the bus address as it loads

    book = copy_demo_book(build, session.work)
    texts = [h[4] for h in hotspots(build, book, 1)]
    if len(texts) < 2:
        fail("the demo book's first spread has too few hotspots")
    session.run([os.path.join(build, "studio", "norvel-studio"), book])
    app = application("norvel-studio")
    if app is None:
        fail("norvel-studio does not show up on the accessibility bus")

    listed = descendant(app, lambda a: a.name == "Hotspots" and a.childCount > 0)
    if listed is None:
        fail("no list named Hotspots with items")
    names = [listed.getChildAtIndex(i).name for i in range(listed.childCount)]
    if len(names) != len(texts):
        fail("Hotspots lists %d items for %d hotspots: %r" % (len(names), len(texts), names))
    for name, text in zip(names, texts):
        if not name.startswith(text):
            fail("item %r does not begin with its text %r" % (name, text))

    field = descendant(app, lambda a: a.name == "Text" and
                       a.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT))
    if field is None:
        fail("no text field named Text")

    items = {a.name for a in pyatspi.findAllDescendants(
        app, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM)}
    for wanted in ("Save", "Undo", "Redo", "Quit", "Open in Viewer", "Renumber in Reading Order",
                   "Contents"):
        if not any(name == wanted or name.startswith(wanted + " ") or name.startswith(wanted + "…")
                   for name in items):
            fail("no menu item %r among %r" % (wanted, sorted(items)))

    # An item's one action selects it, as a screen reader's user would.
    listed.getChildAtIndex(1).queryAction().doAction(0)
    if not until(lambda: field.queryText().getText(0, -1) == texts[1], 10):
        fail("selecting item 2 shows %r in Text, not %r" % (field.queryText().getText(0, -1), texts[1]))
    print("accessibility ok: %d hotspots, Text, %d menu items" % (len(names), len(items)))
finally:
    session.close()
