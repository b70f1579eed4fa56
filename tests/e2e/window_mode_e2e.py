#!/usr/bin/env python3
"""The real client under the virtual display against the dev server's play mode, without a window
manager or under one with its default settings (openbox, which takes the desktop's full-screen
state; twm, which takes none of the desktop's standard requests and frames every window; the tests'
plain_wm, which says it takes the full-screen state and ignores it), its window's place read from
outside:

- the login's clicks on the drawn ID and password fields land in them: the server gets the ID and
  the password as typed into each;
- the lobby's full screen covers the display exactly, with the caption bar's to-window and exit
  buttons whole and no band at the bottom;
- Alt+Enter typed as one quick chord (Alt and Enter pressed and released with no pause between
  the keys) switches to the framed window and back, and the framed window comes back exactly
  where it first was, round trip after round trip;
- Alt+Enter in the chat line switches too, and the line is not sent;
- the caption bar's to-window button switches too, and under a window manager so does its
  maximise request (what the frame's maximise box sends);
- Alt+Enter pressed three times 0.3 s apart, and again at shorter gaps, switches once per press
  (the client logs each switch), the first three right after the press that went back to full
  screen.

    window_mode_e2e.py CLIENT DEVSERVER XDRIVE BUILD_DIR [openbox|twm|PATH/plain_wm]
"""
import os
import sys
import time

# The shared module is imported from the source tree, which gets no byte-code cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_client import (Budget, read_ppm, run_in_lobby, settle, shot, type_login_slowly, wait_for,  # noqa: E402
                        xdrive)

MANAGER = sys.argv[5] if len(sys.argv) > 5 else None
MANAGER_NAME = os.path.basename(MANAGER) if MANAGER else None
# The managers that give a window a maximise request of the desktop's standard (twm has none).
MAXIMISING = ("openbox",)
# The login message as the server logs it (type_login_slowly clicks each field and types into it):
# id 4, then "tester" and "secret" each in a zero-filled 16-byte field.
LOGIN_REQUEST = "<- 4 MsgLogin: " + " ".join(
    f"{b:02x}" for b in bytes([4, 0]) + b"tester".ljust(16, b"\0") + b"secret".ljust(16, b"\0"))
FULL_SCREEN = (0, 0, 1920, 1080)
# The framed window: the engine's 1280x720 client area where the program first puts it (centred
# with the engine's start-up frame; the framed styles keep the client area where it is).
FRAMED = (320, 189, 1280, 720)
# The caption bar's to-window and exit buttons (26x26 at 1840, 10 and 1880, 10 of the full-screen
# client, over the 36 px bar).
TO_WINDOW_BUTTON = (1840, 10)
EXIT_BUTTON = (1880, 10)
BUTTON_SIZE = 26
# The chat line (340x24 at 22, 343 of the chat area at 0, 698), and "hi" as its request carries it:
# kind 0, then the UTF-16LE text after its byte count.
CHAT_INPUT = (22 + 170, 698 + 343 + 12)
CHAT_HI = "<- 100 MsgChat: 64 00 00 04 00 68 00 69 00"
# Deck 2's machine button (180x80 at the bottom of the lobby, from x 960).
DECK2_MACHINE_BUTTON = (960, 1000, 180, 80)


def client_geometry():
    """The client's window itself (inside a frame, when there is one) as (x, y, width, height)."""
    lines = xdrive("clients").splitlines()
    return tuple(map(int, lines[0].split())) if len(lines) == 1 else None


def full_screen():
    return client_geometry() == FULL_SCREEN


def framed():
    geometry = client_geometry()
    return geometry is not None and geometry != FULL_SCREEN


def wait_framed_at(what, session):
    """Waits until the framed window stands exactly at FRAMED and the log has the switch to it:
    the client logs a switch after it has moved the window, and a switch logged late would be
    counted with the next step's (presses)."""
    log = session.log
    wait_for(what, framed, 30, log)
    wait_for(f"{what}: the framed window at {FRAMED} (it is at {client_geometry()})",
             lambda: client_geometry() == FRAMED, 5, log)
    wait_for(f"{what}: the switch logged", lambda: switches(session)[-1:] == ["framed"], 30, log)


def type_login_where_drawn():
    """The login typed as a player would: once the window covers the display and has drawn there.
    Under a manager that frames it (twm) the picture stands below the title bar until the program
    has put the frame off the display, and fields clicked at their full-screen places before then
    are missed."""
    wait_for("the login screen covering the display", full_screen, 30)
    settle()
    type_login_slowly()


def alt_enter():
    xdrive("chord", "Alt_L", "Return")


def check_caption_bar(session, name, seconds=10):
    """In full screen, the screen shows the caption bar's buttons whole and the lobby down to its
    last row: a button (or deck 2's machine button at the lobby's bottom) shows its frame on its
    first and last row, other colours just outside them, and its fill just inside them. The client
    may take a few frames to draw after a switch: the screen is read again until it does."""
    budget = Budget(seconds)
    while True:
        try:
            return caption_bar_whole(session, name)
        except SystemExit:
            if budget.spent():
                raise
            time.sleep(0.5)


def caption_bar_whole(session, name):
    width, height, pixels = read_ppm(shot(session, name))
    if (width, height) != (1920, 1080):
        raise SystemExit(f"FAIL: the screen is {width}x{height}")

    def pixel(x, y):
        at = (y * width + x) * 3
        return pixels[at:at + 3].hex()

    def whole(what, x, y, w, h):
        column = x + 4  # clear of the label in the middle
        rows = {"above": y - 1, "top": y, "fill top": y + 4, "fill bottom": y + h - 5, "bottom": y + h - 1,
                "below": y + h}
        seen = {k: pixel(column, row) for k, row in rows.items() if 0 <= row < height}
        frame, fill = seen["top"], seen["fill top"]
        if (seen["bottom"] != frame or seen["fill bottom"] != fill or fill == frame
                or seen.get("above", "") == frame or seen.get("below", "") == frame):
            raise SystemExit(f"FAIL: {what} is not whole in {name}: column {column} shows {seen}")

    for what, (x, y) in (("the to-window button", TO_WINDOW_BUTTON), ("the exit button", EXIT_BUTTON)):
        whole(what, x, y, BUTTON_SIZE, BUTTON_SIZE)
    whole("deck 2's machine button at the bottom", *DECK2_MACHINE_BUTTON)


def switches(session):
    return [line.rsplit("window mode: ", 1)[1].strip() for line in session.client_log().splitlines()
            if "window mode: " in line]


def presses(session, count, gap):
    """Alt+Enter `count` times, `gap` seconds apart, from full screen: each press switches once,
    so the log's switches alternate from framed, one per press, and the window ends in the mode
    the last press asked for. The count starts once the log has the switch to the full screen on
    the screen: the client logs a switch after it has moved the window."""
    log = session.log
    wait_for("the switch to full screen logged", lambda: switches(session)[-1:] == ["full screen"], 30, log)
    before = len(switches(session))
    for _ in range(count):
        alt_enter()
        time.sleep(gap)
    expected = ["framed" if k % 2 == 0 else "full screen" for k in range(count)]
    wait_for(f"{count} switches after {count} presses {gap} s apart",
             lambda: len(switches(session)) >= before + count, 30, log)
    time.sleep(1)
    done = switches(session)[before:]
    if done != expected:
        raise SystemExit(f"FAIL: {count} presses {gap} s apart switched {done}, not {expected}")
    if count % 2:
        wait_framed_at(f"the framed window after {count} presses {gap} s apart", session)
        alt_enter()
    wait_for(f"full screen after the presses {gap} s apart", full_screen, 30, log)


def main(session):
    log = session.log
    if LOGIN_REQUEST not in log():
        raise SystemExit("FAIL: the dev server did not get ID and password as typed into the fields clicked:\n"
                         + log())
    wait_for("the lobby in full screen", full_screen, 30, log)
    check_caption_bar(session, "lobby.ppm")

    # Round trips through full screen: the framed window comes back to the same place each time.
    for trip in range(3):
        alt_enter()
        wait_framed_at(f"the framed window after Alt+Enter in full screen (trip {trip + 1})", session)
        alt_enter()
        wait_for(f"full screen after Alt+Enter in the framed window (trip {trip + 1})", full_screen, 30, log)
    check_caption_bar(session, "after_alt_enter.ppm")

    # The chat line clicked and typed into: Alt+Enter switches from there too and sends no line;
    # the line is still there for Enter to send.
    xdrive("click", *CHAT_INPUT)
    settle()
    xdrive("type", "hi")
    alt_enter()
    wait_framed_at("the framed window after Alt+Enter in the chat line", session)
    # Under a manager whose keyboard focus follows the pointer (twm) the keys go where it is.
    xdrive("move", FRAMED[0] + FRAMED[2] // 2, FRAMED[1] + FRAMED[3] // 2)
    alt_enter()
    wait_for("full screen after Alt+Enter in the chat line", full_screen, 30, log)
    if "<- 100 MsgChat" in log():
        raise SystemExit("FAIL: Alt+Enter in the chat line sent it:\n" + log())
    xdrive("key", "Return")
    wait_for("the chat line 'hi' sent by Enter after the switches", lambda: CHAT_HI in log(), 30, log)
    xdrive("key", "Escape")

    xdrive("click", TO_WINDOW_BUTTON[0] + 13, TO_WINDOW_BUTTON[1] + 13)
    wait_framed_at("the framed window after the to-window button", session)
    # The button's place is outside the framed window, and under a manager whose keyboard focus
    # follows the pointer (twm) the keys then go elsewhere: the player's pointer goes back over it.
    xdrive("move", FRAMED[0] + FRAMED[2] // 2, FRAMED[1] + FRAMED[3] // 2)
    if MANAGER_NAME in MAXIMISING:
        # Only a window manager gives the window a maximise box.
        xdrive("maximize")
        try:
            wait_for("full screen after the maximise request", full_screen, 30)
        except SystemExit as failed:
            raise SystemExit(f"{failed} (the window is at {client_geometry()}; switches logged: "
                             f"{switches(session)})")
        time.sleep(1)
        wait_for("full screen that stays after the maximise request", full_screen, 5, log)
        check_caption_bar(session, "after_maximise.ppm")
        alt_enter()
        wait_framed_at("the framed window after Alt+Enter following the maximise request", session)
    # Alt+Enter back to full screen and at once the presses: their count starts only once the log
    # has this switch, which the client logs a frame or more after the key.
    alt_enter()
    for gap in (0.3, 0.1, 0.02):
        presses(session, 3, gap)
    print("PASS: the login's clicks landed in the fields drawn under them, full screen covered the display and "
          "the framed window kept its place through Alt+Enter, the to-window button"
          + (" and the maximise request" if MANAGER_NAME in MAXIMISING else "") + ", one switch per press"
          + (f", under {MANAGER_NAME}" if MANAGER else ", without a window manager"))
    return 0


if __name__ == "__main__":
    sys.exit(run_in_lobby("client_e2e_window_", main, manager=MANAGER, type_login=type_login_where_drawn))
