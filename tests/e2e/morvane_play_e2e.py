#!/usr/bin/env python3
"""The real client under the virtual display against the dev server's play mode: logs in, opens
machine selection from deck 1 (its demonstration game is a Morvane machine of bet 100), chooses
machine 2 of the Morvane 100 list, sees the game's own picture on the deck (no longer tinted as a
demonstration), inserts money and turns auto play on. The server serves its canned Morvane spins
in the order loss, small win, middle four A (then again). The test follows the game through the
dev server's log: every spin (25) has its reels stopped (32), its spin end (26) and its game
finish (33) answered before the next spin is asked for. The small win's double-up is played with
the deck's buttons: the offer taken (29), one card on red (30), which the server's first card
wins, and the doubled win kept (31). Then it closes the client's window and expects a clean end.

    morvane_play_e2e.py CLIENT DEVSERVER XDRIVE BUILD_DIR
"""
import os
import re
import sys
import time

# The shared module is imported from the source tree, which gets no byte-code cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_client import (TRY_FRAMES, Budget, act_until, full_screen_shot, run_in_lobby, select_machine, wait_for,  # noqa: E402
                        xdrive)

SPIN_ORDER = ["loss", "small win", "middle four A"]

# Layout pixels (the client runs full screen at 1920x1080). Deck 1 is the small slot at (0, 0)
# (382x698); its machine, insert and auto-play buttons (120x56) stand along its bottom edge, and
# its three double-up buttons (80x40) in a row above them: take the offer; the first choice (a
# card on red, or the next card after a won one); the second choice (black, or keep the win).
BUTTON_Y = 698 - 28
MACHINE_BUTTON = (60, BUTTON_Y)
INSERT_BUTTON = (127 + 60, BUTTON_Y)
AUTO_PLAY_BUTTON = (254 + 60, BUTTON_Y)
DOUBLE_UP_Y = 511 + 20
TAKE_OFFER_BUTTON = (22 + 40, DOUBLE_UP_Y)
FIRST_CHOICE_BUTTON = (175 + 40, DOUBLE_UP_Y)
SECOND_CHOICE_BUTTON = (277 + 40, DOUBLE_UP_Y)

# A point of the auto-play radio (at (254, 642), 120x56) near its top-left corner, clear of its
# caption and border, that the attention glow (124x52, centred on the radio) covers while auto
# play is off; and the radio's fill in its checked frame (tools/assets: the slot's fill).
AUTO_PLAY_FILL_POINT = (254 + 8, 642 + 8)
AUTO_PLAY_ON_FILL = "6a4a2a"

# A point of the game's picture on deck 1. The placeholder tree (tools/assets) gives the picture's
# frame ("image/back") one fill that covers the field; the deck tints it while it shows a
# demonstration, not once it holds the player's machine.
FIELD_POINT = (100, 350)
BACK_FILL = "3bb1af"

# Machine 2 of type 2 (bet 100) as the messages carry it.
KEY = "02 02 00"

def request(message_id, name):
    return f"<- {message_id} {name}: {message_id:02x} 00 {KEY}"


def answer(message_id, name):
    return f"-> {message_id} {name}: {message_id:02x} 00 {KEY}"


# The machine's Morvane lines of the log: direction, message id, the bytes after the key.
MESSAGE = re.compile(r"(<-|->) (\d+) MsgMorvane\w+: [0-9a-f]{2} 00 " + KEY + r"(.*)$")
SERVED = re.compile(r"Morvane spin: (.*)$")


def events(log):
    """The machine's requests and answers in order, as (direction, id, rest of the body), with
    ("spin", name) where the server served a canned spin."""
    found = []
    for line in log.splitlines():
        message = MESSAGE.search(line)
        if message:
            found.append((message.group(1), int(message.group(2)), message.group(3).strip()))
        elif SERVED.search(line):
            found.append(("spin", SERVED.search(line).group(1)))
    return found


def granted(event):
    """A granted spin: answer 25 carries credit and score, then its flag."""
    return event[:2] == ("->", 25) and event[2].split()[8:9] == ["01"]


def cycles(log):
    """The spins' cycles: from each granted spin to the next request for a spin, each a list of
    events, the spin's name first."""
    found = []
    name = None
    for event in events(log):
        if event[0] == "spin":
            name = event[1]
        elif granted(event):
            found.append([("spin", name)])
        elif found:
            found[-1].append(event)
    return found


def count(cycle, direction, message_id, body=None):
    return sum(1 for e in cycle if e[:2] == (direction, message_id) and (body is None or e[2] == body))


def finished(cycle):
    return count(cycle, "->", 33, None) > 0


def finished_cycles(log):
    return [c for c in cycles(log) if finished(c)]


def wait_while_playing(what, predicate, idle_seconds, log):
    """Waits for the predicate while the machine plays on: it fails only when no request of the
    machine's came within a wait of idle_seconds (a Budget: on a loaded machine it lasts as long
    as the client keeps drawing frames)."""
    seen = len(events(log()))
    idle = Budget(idle_seconds)
    while not predicate():
        now_seen = len(events(log()))
        if now_seen != seen:
            seen, idle = now_seen, Budget(idle_seconds)
        elif idle.spent():
            tail = "\n".join(log().splitlines()[-20:])
            raise SystemExit(f"FAIL: no {what}: the machine asked nothing within a wait of {idle_seconds} s "
                             f"({idle.seen()})\n--- dev server log ---\n{tail}")
        time.sleep(0.25)


def play(session):
    log = session.log
    # Deck 1's machine button opens the dialog on the Morvane 100 tab, which asks for its list.
    select_machine(log, MACHINE_BUTTON, "Morvane 100", 2, 0)
    wait_for("the Morvane game entering machine 2 (message 23)", lambda: request(23, "MsgMorvaneEnter") in log(), 120,
             log)
    wait_for("the enter answer (message 23)", lambda: answer(23, "MsgMorvaneEnter") in log(), 30, log)
    wait_for("the game's own picture on deck 1", lambda: xdrive("pixel", *FIELD_POINT).lower() == BACK_FILL, 30, log)

    # Money in: one coin-in of 10000 credit.
    act_until(lambda: xdrive("click", *INSERT_BUTTON), "a coin-in request (message 24)",
              lambda: request(24, "MsgMorvaneCoinIn") in log(), 60, log)
    wait_for("the coin-in accepted (message 24)", lambda: "-> 24 MsgMorvaneCoinIn: 18 00 00" in log(), 30, log)

    switch_auto_play_on(log)
    started = time.monotonic()
    wait_for("a spin granted (message 25)", lambda: cycles(log()), 90, log)
    wait_for("the first spin's game finish answered (message 33)", lambda: finished_cycles(log()), 90, log)
    play_double_up(log)
    wait_while_playing("the middle four A's game finish answered (message 33)",
                       lambda: "middle four A" in [c[0][1] for c in finished_cycles(log())], 120, log)
    check_cycles(log)
    full_screen_shot(session, "played.ppm")
    played = finished_cycles(log())
    seconds = time.monotonic() - started

    # The program ends cleanly with the game running: closing the window asks first, closing
    # again ends it, and the game goes without a sanitizer report.
    client = session.client
    act_until(lambda: xdrive("close"), "the client's end after closing its window", lambda: client.poll() is not None,
              60, log, every=3.0)
    if client.returncode != 0:
        raise SystemExit(f"FAIL: the client ended with {client.returncode} after its window was closed")
    print(f"PASS: a Morvane machine on deck 1 played {len(played)} whole spin cycles ("
          + ", ".join(c[0][1] for c in played) + f") in {seconds:.0f} s, the small win's double-up won and kept, "
          "and the client ended cleanly")
    return 0


def auto_play_shown():
    """The auto-play radio shows itself on: its checked frame, without the attention glow the deck
    draws over it while auto play is off (or its darker unchecked and grey hover frames)."""
    return xdrive("pixel", *AUTO_PLAY_FILL_POINT).lower() == AUTO_PLAY_ON_FILL


def switch_auto_play_on(log):
    """Clicks the auto-play radio until the machine asks for a spin (message 25). The radio
    toggles, so it is clicked only while it shows itself off, and a click is given time to show."""
    asked = lambda: request(25, "MsgMorvaneSpinData") in log()
    budget = Budget(90)
    clicks = 0
    while not asked() and not budget.spent():
        if not auto_play_shown():
            xdrive("click", *AUTO_PLAY_BUTTON)
            clicks += 1
        try:
            wait_for("auto play on", lambda: asked() or auto_play_shown(), 10, frames=TRY_FRAMES)
            wait_for("a spin asked for (message 25)", asked, 10, frames=TRY_FRAMES)
        except SystemExit:
            continue
    wait_for("a spin asked for (message 25) with auto play on", asked, 0.5, log)
    print(f"auto play switched on with {clicks} click(s)")


def small_win(log, n):
    """The n-th small win's cycle (from 0), or None before it is served."""
    small = [c for c in cycles(log()) if c[0][1] == "small win"]
    return small[n] if len(small) > n else None


def play_double_up(log):
    """Plays the double-up of the first small win with the deck's buttons: takes the offer, bets one
    card on red, keeps the doubled win. The offer stands only while the win is presented (a few
    seconds of game time): when it is gone before a click landed, the next small win is played."""
    for n in range(2):
        wait_for("a small win's reels stopped (message 32)",
                 lambda: small_win(log, n) and count(small_win(log, n), "<-", 32), 180, log)
        act_until(lambda: xdrive("click", *TAKE_OFFER_BUTTON), "the double-up taken or the small win's game over",
                  lambda: count(small_win(log, n), "<-", 29) or finished(small_win(log, n)), 60, log, every=0.3)
        if count(small_win(log, n), "<-", 29):
            break
        print(f"the offer of small win {n + 1} was gone before a click landed")
    else:
        raise SystemExit("FAIL: the double-up offer of two small wins was never taken (message 29)")
    act_until(lambda: xdrive("click", *FIRST_CHOICE_BUTTON), "a card asked for on red (message 30)",
              lambda: count(small_win(log, n), "<-", 30), 30, log, every=0.3)
    wait_for("the card answered (message 30)", lambda: count(small_win(log, n), "->", 30), 30, log)
    # A won card shows for a while; the second choice then keeps the win (a click before that is
    # dropped by the game, so it is made again).
    act_until(lambda: xdrive("click", *SECOND_CHOICE_BUTTON), "the double-up ended with the win kept (message 31)",
              lambda: count(small_win(log, n), "<-", 31), 60, log, every=0.5)
    wait_for("the small win's game finish answered (message 33)", lambda: finished(small_win(log, n)), 60, log)


def check_cycles(log):
    """Every finished cycle went the whole way once: reels stopped (32), spin end (26) and game
    finish (33) asked for once each and granted, in that order, and no spin asked for before the
    game finish was answered; the double-up's messages in the small win's cycle only, between its
    reels' stop and its spin end."""
    played = finished_cycles(log())
    for cycle in played:
        name = cycle[0][1]
        trace = f"the {name} cycle:\n" + "\n".join(map(str, cycle))
        for direction, message_id, body in [("<-", 32, ""), ("<-", 26, "00"), ("->", 26, "01"), ("<-", 33, ""),
                                            ("->", 33, None)]:
            if count(cycle, direction, message_id) != 1 or (body is not None
                                                            and count(cycle, direction, message_id, body) != 1):
                raise SystemExit(f"FAIL: not one {direction} {message_id} {body or ''} in {trace}")
        at = {(e[0], e[1]): i for i, e in enumerate(cycle) if len(e) == 3}
        steps = [("<-", 32), ("<-", 26), ("<-", 33), ("->", 33)]
        doubled = ("<-", 29) in at
        if doubled:
            steps[1:1] = [("<-", 29), ("->", 29), ("<-", 30), ("->", 30), ("<-", 31)]
            expected = [("<-", 30, "00 00 00 00 01"),  # stage 0, red
                        ("->", 30, "01 00 00 00 00 05 00 00 00 01 58 02 00 00")]  # card 5 (red), won, 600
            if any(count(cycle, *e) != 1 for e in expected) or count(cycle, "<-", 31) != 1:
                raise SystemExit(f"FAIL: not the one won card of the double-up in {trace}")
        elif any(count(cycle, "<-", i) for i in (29, 30, 31)):
            raise SystemExit(f"FAIL: double-up messages without the offer taken in {trace}")
        if [at.get(step, -1) for step in steps] != sorted(at.get(step, -1) for step in steps) or any(
                at.get(step, -1) < 0 for step in steps):
            raise SystemExit(f"FAIL: out of order ({steps}) in {trace}")
        if not cycle[at[("->", 33)]][2].startswith("01"):
            raise SystemExit(f"FAIL: the game finish refused in {trace}")
        if any(e[:2] == ("<-", 25) for e in cycle[:at[("->", 33)]]):
            raise SystemExit(f"FAIL: a spin asked for inside an open cycle in {trace}")
    names = [c[0][1] for c in played]
    if not all(name in names for name in SPIN_ORDER) or not any(count(c, "<-", 31) for c in played):
        raise SystemExit(f"FAIL: the cycles played ({names}) lack one of {SPIN_ORDER} or the double-up")


if __name__ == "__main__":
    sys.exit(run_in_lobby("client_e2e_morvane_", play, ["--morvane-spins", ",".join(SPIN_ORDER)],
                          games_running=False))
