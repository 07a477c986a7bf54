#!/usr/bin/python3
"""Reads a running program's window through AT-SPI, as a screen reader does, and checks what it finds.

    accessibility.py PROGRAM-NAME lagoon|shallows

The sliders are named by their labels, the view and the graphs have names, no name holds a control character,
and Tab, pressed through the X server, moves the focus along the controls in the order of the window: the
sliders from the top, "Rain", "Wall Toggle", "RESET", and round again. "]" pressed twice, the check box is
named "Rain ×16". Prints what it found; exits 1 on the first thing that is wrong.
"""
import subprocess
import sys
import time

import pyatspi

program, variant = sys.argv[1], sys.argv[2]


def fail(text):
    print(f"FAIL ({program} accessibility): {text}", file=sys.stderr)
    sys.exit(1)


def application():
    """The program's application object on the accessibility bus, waited for up to 20 s."""
    for _ in range(200):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == program:
                return app
        time.sleep(0.1)
    fail("no application of that name on the accessibility bus")


def walk(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child)


def named(nodes, role):
    return [node.name for node in nodes if node.getRole() == role]


def focused(app):
    for node in walk(app):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node.name
    return None


app = application()
nodes = list(walk(app))
for node in nodes:
    if any(ord(c) < 0x20 or ord(c) == 0x7f for c in node.name):
        fail(f"the name {node.name!r} of a {node.getRoleName()} holds a control character")

sliders = named(nodes, pyatspi.ROLE_SCROLL_BAR)
expected_sliders = ["Viscosity:", "Distortion:"] if variant == "lagoon" else ["Viscosity:"]
if sorted(sliders) != sorted(expected_sliders):
    fail(f"the sliders are named {sliders}, not {expected_sliders}")
names = {node.name for node in nodes}
for wanted in ["Water over the picture", "Row graph", "Column graph", "Rain", "Wall Toggle", "RESET"]:
    if wanted not in names:
        fail(f"nothing is named {wanted!r}; the names are {sorted(names)}")
print("sliders:", sliders)

order = expected_sliders + ["Rain", "Wall Toggle", "RESET"]
seen = []
for _ in range(len(order) + 1):
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    for _ in range(50):
        time.sleep(0.05)
        name = focused(app)
        if name is not None and (not seen or name != seen[-1]):
            break
    seen.append(name)
# One round from wherever the focus was, then back to the first control of that round.
period = seen[: len(order)]
start = period.index(order[0]) if order[0] in period else 0
if period[start:] + period[:start] != order or seen[len(order)] != seen[0]:
    fail(f"Tab moves the focus along {seen}, not round {order}")
print("tab order:", order)

subprocess.run(["xdotool", "key", "bracketright", "bracketright"], check=True)
for _ in range(50):
    time.sleep(0.05)
    if "Rain \u00d716" in {node.name for node in walk(app)}:
        break
else:
    fail("after ] ] no check box is named \"Rain \u00d716\"")
print("rain rate: Rain \u00d716")
print(f"PASS ({program} accessibility)")
