#!/usr/bin/env python3
"""The real client under the virtual display against the dev server's play mode: Alt+Enter typed as
one quick chord (Alt and Enter pressed and released with no pause between the keys, so the client
gets all four in one frame, however slowly it runs) switches the lobby from full screen to the
framed window and back, and does so again after the caption bar's to-window button.

    window_mode_e2e.py CLIENT DEVSERVER XDRIVE BUILD_DIR
"""
import os
import sys

# The shared module is imported from the source tree, which gets no byte-code cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_client import run_in_lobby, wait_for, xdrive  # noqa: E402

FULL_SCREEN = (0, 0, 1920, 1080)
# The caption bar's to-window button (26x26 at 1840, 10 of the full-screen client).
TO_WINDOW_BUTTON = (1840 + 13, 10 + 13)


def client_geometry():
    """The client's window (the one mapped top-level window) as (x, y, width, height)."""
    lines = xdrive("geometry").splitlines()
    return tuple(map(int, lines[0].split())) if len(lines) == 1 else None


def full_screen():
    return client_geometry() == FULL_SCREEN


def framed():
    geometry = client_geometry()
    return geometry is not None and geometry != FULL_SCREEN


def alt_enter():
    xdrive("chord", "Alt_L", "Return")


def main(session):
    log = session.log
    wait_for("the lobby in full screen", full_screen, 30, log)

    alt_enter()
    wait_for("the framed window after Alt+Enter in full screen", framed, 30, log)
    alt_enter()
    wait_for("full screen after Alt+Enter in the framed window", full_screen, 30, log)

    xdrive("click", *TO_WINDOW_BUTTON)
    wait_for("the framed window after the to-window button", framed, 30, log)
    alt_enter()
    wait_for("full screen after Alt+Enter following the to-window button", full_screen, 30, log)
    alt_enter()
    wait_for("the framed window after Alt+Enter once more", framed, 30, log)
    print("PASS: a quick Alt+Enter switched full screen and the framed window both ways, also after "
          "the to-window button")
    return 0


if __name__ == "__main__":
    sys.exit(run_in_lobby("client_e2e_window_", main))
