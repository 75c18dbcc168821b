#!/usr/bin/python3
"""Reads the accessibility tree of one running program as a screen reader does (AT-SPI over D-Bus) and
prints one line for every control a person can use that is shown, enabled and badly named (no name, its
value as its name, or the name of another control of the same kind in the window):

    <window> / <path>: <role> [<name>]: <why>

atspi_names.py <process id> [window title [dump file]]. The program must run with its accessibility
bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) on the same session bus. Every shown window is read, or
only those of the given title. With a dump file, the whole tree of the windows read is written there
too, one object a line, indented by depth. Exit 0 when the tree was read (faults or not), 3 when the
program was not found on the bus, 4 on a D-Bus failure, 5 when no shown window has the given title.
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

R = Atspi.Role
S = Atspi.StateType

# Roles of controls a person types into, chooses from, moves or presses.
USABLE = {
    R.PUSH_BUTTON, R.TOGGLE_BUTTON, R.CHECK_BOX, R.RADIO_BUTTON, R.COMBO_BOX, R.TEXT, R.ENTRY,
    R.PASSWORD_TEXT, R.SPIN_BUTTON, R.SCROLL_BAR, R.SLIDER, R.LIST, R.LIST_BOX, R.TABLE, R.TREE,
    R.TREE_TABLE, R.MENU_ITEM, R.PAGE_TAB, R.LINK, R.DIAL,
}
# Items of a list or table: named by their own text; an empty line of a listing is a line.
ITEMS = {R.LIST_ITEM, R.TABLE_CELL, R.TREE_ITEM, R.TABLE_ROW}
# The parts of an item view: only the first ones are read, they are all of one kind.
ITEM_VIEWS = {R.LIST, R.LIST_BOX, R.TABLE, R.TREE, R.TREE_TABLE}
ITEMS_READ = 8


def states(a):
    s = a.get_state_set()
    return {t for t in (S.SHOWING, S.VISIBLE, S.ENABLED, S.SENSITIVE, S.FOCUSABLE, S.EDITABLE) if s.contains(t)}


def actions(a):
    try:
        n = a.get_n_actions()
    except GLib.Error:
        return []
    names = []
    for i in range(n):
        try:
            names.append(a.get_action_name(i))
        except GLib.Error:
            pass
    return names


def text_of(a):
    try:
        if a.get_text_iface() is None:
            return None
        return a.get_text(0, -1)
    except GLib.Error:
        return None


def value_of(a):
    """The value a control shows: its text, or for a combo box the text of its box or its chosen line."""
    role = a.get_role()
    if role == R.COMBO_BOX:
        for i in range(a.get_child_count()):
            c = a.get_child_at_index(i)
            if c is None:
                continue
            if c.get_role() in (R.TEXT, R.ENTRY):
                t = text_of(c)
                if t:
                    return t
            if c.get_role() in ITEM_VIEWS:
                try:
                    s = c.get_selected_child(0) if c.get_selection_iface() is not None else None
                except GLib.Error:
                    s = None
                if s is not None and s.get_name():
                    return s.get_name()
        return text_of(a)
    if role in (R.TEXT, R.ENTRY, R.SPIN_BUTTON, R.PASSWORD_TEXT):
        return text_of(a)
    return None


class Walker:
    def __init__(self, dump):
        self.dump = dump
        self.faults = []
        self.names = {}  # (window, role, name) -> paths, for the names shared by several controls

    def line(self, depth, a, role, name, st, acts):
        if self.dump is None:
            return
        flags = "".join(c for c, t in (("s", S.SHOWING), ("e", S.ENABLED), ("f", S.FOCUSABLE)) if t in st)
        extra = ""
        v = value_of(a) if role in (R.COMBO_BOX, R.TEXT, R.ENTRY, R.SPIN_BUTTON) else None
        if v:
            extra += " value=%r" % v[:60]
        if acts:
            extra += " actions=%s" % ",".join(acts)
        self.dump.write("%s%s [%s] %s%s\n" % ("  " * depth, a.get_role_name(), name, flags, extra))

    def walk(self, a, window, path, depth):
        role = a.get_role()
        name = (a.get_name() or "").strip()
        st = states(a)
        if S.SHOWING not in st:
            return
        acts = actions(a)
        self.line(depth, a, role, name, st, acts)
        here = path + [a.get_role_name() + ("[%s]" % name if name else "")]
        enabled = S.ENABLED in st or S.SENSITIVE in st
        # Qt gives a focusable widget the action "SetFocus": only other actions make a thing pressable.
        presses = [n for n in acts if n and n.lower() not in ("setfocus", "set focus")]
        usable = role in USABLE or (role not in ITEMS and bool(presses))
        if usable and enabled:
            where = "%s / %s" % (window, " > ".join(here[1:]))
            why = None
            if not name:
                why = "no name"
            else:
                v = value_of(a)
                if v and v.strip() == name:
                    why = "named only by its value"
                elif role not in (R.SCROLL_BAR,):
                    self.names.setdefault((window, role, name), []).append(where)
            if why:
                self.faults.append("%s: %s [%s]: %s" % (where, a.get_role_name(), name, why))
        n = a.get_child_count()
        if role in ITEM_VIEWS:
            n = min(n, ITEMS_READ)
        for i in range(n):
            c = a.get_child_at_index(i)
            if c is not None:
                self.walk(c, window, here, depth + 1)

    def shared(self):
        for (window, role, name), where in self.names.items():
            if len(where) > 1:
                self.faults.append("%s: %d controls share the name [%s]: %s" % (
                    window, len(where), name, "; ".join(w.split(" / ", 1)[1] for w in where)))


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    pid = int(sys.argv[1])
    only = sys.argv[2].strip() if len(sys.argv) > 2 else None
    dump = open(sys.argv[3], "w", encoding="utf-8") if len(sys.argv) > 3 else None
    # Every call is answered by the program's event loop: bounded, so a stuck program ends the walk.
    Atspi.set_timeout(5000, 10000)
    try:
        desktop = Atspi.get_desktop(0)
        app = None
        for i in range(desktop.get_child_count()):
            c = desktop.get_child_at_index(i)
            if c is not None and c.get_process_id() == pid:
                app = c
        if app is None:
            print("program %d not found on the accessibility bus" % pid, file=sys.stderr)
            return 3
        w = Walker(dump)
        read = 0
        for i in range(app.get_child_count()):
            win = app.get_child_at_index(i)
            if win is None or S.SHOWING not in states(win):
                continue
            title = (win.get_name() or "").strip()
            if only is not None and title != only:
                continue
            title = title or "(untitled %s)" % win.get_role_name()
            w.walk(win, title, [], 0)
            read += 1
        w.shared()
        if only is not None and read == 0:
            print("no shown window titled [%s]" % only, file=sys.stderr)
            return 5
    except GLib.Error as e:
        print("AT-SPI: %s" % e.message, file=sys.stderr)
        return 4
    finally:
        if dump is not None:
            dump.close()
    for f in w.faults:
        print(f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
