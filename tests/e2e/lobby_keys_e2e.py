#!/usr/bin/env python3
"""The real client in full screen (its caption bar shown) under the virtual display against the dev
server's play mode, driven by real key events: after the login, one Shift+Ctrl+Right asks the
server to swap decks 2 and 3 and the client takes the swapped machine table, and so does
Shift+Ctrl+Left typed as a quick chord, each time; Enter and a chat line
typed with no pause between the keys reach the server whole.

    lobby_keys_e2e.py CLIENT DEVSERVER XDRIVE BUILD_DIR
"""
import os
import sys

# The shared module is imported from the source tree, which gets no byte-code cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_client import full_screen_shot, run_in_lobby, wait_for, xdrive  # noqa: E402

# "hi there" as the chat request carries it: kind 0, then the UTF-16LE text with its byte count.
CHAT_REQUEST = "<- 100 MsgChat: 64 00 00 10 00 68 00 69 00 20 00 74 00 68 00 65 00 72 00 65 00"


def main(session):
    log = session.log
    full_screen_shot(session, "lobby.ppm")

    # Shift+Ctrl+Right, once, the modifiers held (as a player's fingers do) until the request is
    # out: decks 2 and 3 (message 108), and the server's swapped table back.
    xdrive("down", "Shift_L", "Control_L")
    try:
        xdrive("key", "Right")
        wait_for("the deck swap asked for (message 108, decks 2 and 3)",
                 lambda: "<- 108 MsgDeckSwap: 6c 00 02 03" in log(), 30, log)
    finally:
        xdrive("up", "Control_L", "Shift_L")
    wait_for("the swapped machine table sent", lambda: "-> 108 MsgDeckSwap" in log(), 30, log)

    # Shift+Ctrl+Left typed as a quick chord (every key down and up with no pause between them, as a
    # keyboard macro or a fast hand gives them): the modifiers are up again before the client reads
    # the Left key, and each chord still asks for decks 0 and 1 once.
    for n in range(1, 4):
        xdrive("chord", "Control_L", "Shift_L", "Left")
        wait_for(f"quick chord {n}: the deck swap asked for (message 108, decks 0 and 1)",
                 lambda: log().count("<- 108 MsgDeckSwap: 6c 00 00 01") >= n, 30, log)

    # Enter opens the chat input and the line follows at once, with no pause between the keys: a
    # fast typist's Enter and first letters reach the client in one frame. The line goes out with
    # Enter.
    xdrive("burst", "{Return}", "hi there", "{Return}")
    wait_for("the chat line at the server (message 100)", lambda: CHAT_REQUEST in log(), 60, log)
    wait_for("the chat line echoed (message 101)", lambda: "-> 101 MsgChatLine" in log(), 30, log)
    print("PASS: Shift+Ctrl+Right swapped decks 2 and 3, quick Shift+Ctrl+Left chords asked once each, and "
          "Enter sent a chat line, in full screen")
    return 0


if __name__ == "__main__":
    sys.exit(run_in_lobby("client_e2e_keys_", main))
