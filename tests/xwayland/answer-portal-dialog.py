#!/usr/bin/python3
"""Answers the desktop portal's "Remote desktop" dialog as a player does, through its own accessible
controls (AT-SPI): `share` ticks "Allow remote interaction" and presses "Share"; `cancel` presses
"Cancel". Waits up to 30 s for the dialog; exits 0 once it has answered, 1 when the dialog never came.

    answer-portal-dialog.py share|cancel
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def nodes(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from nodes(node.get_child_at_index(i), depth + 1)


def find(roles, name, deadline):
    while time.time() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            for node in nodes(desktop.get_child_at_index(i)):
                try:
                    if node.get_role_name() in roles and named(node, name):
                        return node
                except Exception:  # a node that went away while looked at
                    pass
        time.sleep(0.2)
    return None


def named(node, name):
    # GTK 4 names a button by its mnemonic and its label: "_Share Share".
    # GNOME 48's dialog capitalises its labels ("Allow Remote Interaction"), GNOME 43's does not.
    shown = node.get_name().casefold()
    return shown == name.casefold() or shown.split(" ")[-1] == name.casefold()


def press(node):
    node.get_action_iface().do_action(0)


def tree():
    """What the accessibility bus shows, for a failure's message."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        for node in nodes(desktop.get_child_at_index(i)):
            try:
                print(node.get_role_name(), repr(node.get_name()), flush=True)
            except Exception:  # a node that went away while looked at
                pass


def main():
    deadline = time.time() + 30
    buttons = ("push button", "button", "toggle button")
    if sys.argv[1:] == ["share"]:
        allow = find(("check box",), "Allow remote interaction", deadline)
        if allow is None:
            return 1
        if not allow.get_state_set().contains(Atspi.StateType.CHECKED):
            press(allow)
        share = find(buttons, "Share", deadline)
        # The button is enabled only once the box is ticked.
        while share is not None and not share.get_state_set().contains(Atspi.StateType.SENSITIVE):
            if time.time() > deadline:
                return 1
            time.sleep(0.1)
        if share is None:
            return 1
        press(share)
        return 0
    if sys.argv[1:] == ["cancel"]:
        cancel = find(buttons, "Cancel", deadline)
        if cancel is None:
            return 1
        press(cancel)
        return 0
    return 2


if __name__ == "__main__":
    answered = main()
    if answered != 0:
        tree()
    sys.exit(answered)
