#!/usr/bin/env python3
"""The real client under the virtual display against the dev server's play mode: waits for the
login panel, types ID, Tab, password and Enter with synthetic input and no pause between the keys
(a fast typist's keys reach the client within one frame), and checks that the server got both
fields whole and that the lobby is reached (the dev server logs message 99 and the screen shows
the lobby's deck panels, in the placeholder colours of tools/assets), with the chat lines and the
chat input on a framed dark ground and the sound switches named. Entering the lobby writes no error
of the decks' demonstration games to the client's error log.

    login_e2e.py CLIENT DEVSERVER XDRIVE BUILD_DIR
"""
import os
import sys

# The shared module is imported from the source tree, which gets no byte-code cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_client import full_screen_shot, run_in_lobby, type_login_fast  # noqa: E402

# The login message as the server logs it: id 4, then "walker" and "secret" each in a zero-filled
# 16-byte field.
LOGIN_REQUEST = "<- 4 MsgLogin: " + " ".join(
    f"{b:02x}" for b in bytes([4, 0]) + b"walker".ljust(16, b"\0") + b"secret".ljust(16, b"\0"))

# What the Pelagorn demonstration game wrote when it asked its engine for a demo log the engine
# has no tables for.
DEMO_FAILURES = ("BuildLogNormal fail", "Demo log build fail.")


def main(session):
    # The lobby entered, and in place of the login panel on the screen.
    if LOGIN_REQUEST not in session.log():
        raise SystemExit("FAIL: the dev server did not get ID and password as typed:\n" + session.log())
    # The decks start their games before the lobby entry goes out: the demonstration games had
    # their start by message 99.
    errors = session.error_log()
    for failure in DEMO_FAILURES:
        if failure in errors:
            raise SystemExit(f"FAIL: entering the lobby wrote '{failure}' to the error log:\n{errors}")
    width, pixels = full_screen_shot(session, "lobby.ppm")
    # The lobby's deck panels: the back lines under both large decks and a small deck's button
    # (its fill above the caption in its middle).
    expected = {(600, 975): "2a2a3a", (1200, 975): "2a2a3a", (20, 647): "6a4a2a"}
    # The chat area (at (0, 698)): the dark ground of the chat lines and of the input line beside
    # their texts, and the input line's frame.
    expected.update({(21 - 3, 698 + 250): "101018", (22 - 3, 698 + 355): "101018",
                     (22 - 5, 698 + 355): "a0a0b0"})
    for (x, y), colour in expected.items():
        got = pixels[(y * width + x) * 3:(y * width + x) * 3 + 3].hex()
        if got != colour:
            raise SystemExit(f"FAIL: lobby pixel ({x}, {y}) is {got}, expected {colour}")
    # The info panel (at (1538, 698)): a name in light ink above each of the four sound switches
    # (48x48 at x 95 + 70k, y 78), below the panel's notice line (to y 55).
    for k in range(4):
        left, top = 1538 + 95 + 70 * k, 698 + 56
        ink = sum(1 for y in range(top, top + 22) for x in range(left, left + 48)
                  if min(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) > 0xc0)
        if ink < 20:
            raise SystemExit(f"FAIL: no name above sound switch {k + 1} ({ink} ink pixels)")
    print("PASS: typed fast, logged in as 'walker' with password 'secret' and reached the lobby")
    return 0


if __name__ == "__main__":
    sys.exit(run_in_lobby("client_e2e_", main, games_running=False, type_login=type_login_fast))
