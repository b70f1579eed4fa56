#!/usr/bin/env python3
"""The real client under the virtual display with a real Korean input method (ibus with its Hangul
engine, or fcitx5 with its Hangul input method, each in its default settings on a session bus of
the run's own), typed at a person's pace on the 2-set (dubeolsik) layout through the X server, so
that the input method sees every key: either each key pressed and released at once ("tap") or each
held down 0.12 s as people hold keys ("hold"). What the player typed must reach the server whole, in
order, in the field it was typed in:

  chat    in the lobby, Enter, the Hangul key, "안녕 하세요." and Enter send exactly that line and
          leave the chat line empty: the next line, "하." with the period taken back by Backspace,
          goes out as "하" alone, and then "안녕" with Enter right after its last syllable;
  login   the ID 안녕, Tab (the syllable being composed stays in the ID), the Hangul key back to
          Latin, the password "pw" and Enter log in as CP949 BE C8 B3 E7 with password "pw";
  charge  in the charge dialog, the Hangul key, 50000, Tab, the Hangul key back to Latin, the sender
          "kim" and the request button ask to charge 50000 for "kim";
  stall   in the chat line, the Hangul key and "안녕"; the input method's daemon then stalls (stopped
          by its pid) while "1a2" is typed and resumes: "하" and Enter send "안녕1a2하", each key
          typed once and the Hangul mode kept;
  restart in the chat line, the Hangul key and "안녕"; the input method's daemon then ends, "1" is
          typed, and a new daemon starts (in Latin mode, as for every program): the Hangul key,
          "하" and Enter send "안녕1하";
  away    in the chat line, the Hangul key and "가" with the display's keyboard focus taken from
          the window right after its last key (Alt+Tab at once), given back a second later, then
          "1" and Enter send "가1": the syllable stays where it was typed.

    hangul_input_e2e.py CLIENT DEVSERVER XDRIVE BUILD_DIR ibus|fcitx5 chat|login|charge|stall|restart|away tap|hold
"""
import os
import sys
import time

# The shared modules are imported from the source tree, which gets no byte-code cache.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_client  # noqa: E402
from e2e_client import ID_EDIT, PASSWORD_EDIT, act_until, await_frames, region, run_in_lobby, wait_for, xdrive  # noqa: E402
from input_method import HANGUL_KEY, KINDS, input_method, restarted, stalled, type_keys  # noqa: E402

H = "{" + HANGUL_KEY + "}"

# How long each key of the typed cases stays down, in seconds (0: released at once).
HOLDS = {"tap": 0.0, "hold": 0.12}
hold = 0.0


def type_case(keys):
    type_keys(xdrive, keys, hold=hold, shown=await_frames)


def hex_bytes(data):
    return " ".join(f"{b:02x}" for b in data)


def frames(log, name):
    """The bodies of the client's messages of that name in the server's log, as hex."""
    marker = f" {name}: "
    return [line.split(marker, 1)[1].strip() for line in log.splitlines() if "<- " in line and marker in line]


def chat_body(text):
    """A chat request as the server logs it: id 100, kind 0, the UTF-16LE text after its byte count."""
    wide = text.encode("utf-16-le")
    return hex_bytes(bytes([100, 0, 0]) + len(wide).to_bytes(2, "little") + wide)


def chat_text(body):
    """The text of a logged chat request (for the failure message)."""
    data = bytes.fromhex(body.replace(" ", ""))
    return data[5:5 + int.from_bytes(data[3:5], "little")].decode("utf-16-le", errors="replace")


def chat(session):
    log = session.log
    xdrive("key", "Return")  # opens the chat line
    await_frames()
    # 안 d k s, 녕 s u d, a space, 하 g k, 세 t p, 요 d y, a period.
    type_case(H + "dkssud gktpdy.{Return}")
    wait_for("chat line at the server (message 100)", lambda: frames(log(), "MsgChat"), 30, log)
    type_case("gk.{BackSpace}{Return}")
    wait_for("second chat line at the server", lambda: len(frames(log(), "MsgChat")) >= 2, 30, log)
    # Enter while 녕 is still being composed.
    type_case("dkssud{Return}")
    wait_for("third chat line at the server", lambda: len(frames(log(), "MsgChat")) >= 3, 30, log)
    got = frames(log(), "MsgChat")
    expected = [chat_body("안녕 하세요."), chat_body("하"), chat_body("안녕")]
    if got[:3] != expected:
        raise SystemExit("FAIL: the chat lines sent were " + " and ".join(repr(chat_text(b)) for b in got) +
                         f" ({got}); expected '안녕 하세요.', '하' and '안녕'")
    print("PASS: '안녕 하세요.', '하' and '안녕' sent as typed, the chat line emptied in between")
    return 0


def expect_one_chat_line(log, text, what):
    """Waits for the chat line at the server: it must be `text` alone; `what` tells what passed."""
    wait_for("chat line at the server (message 100)", lambda: frames(log(), "MsgChat"), 30, log)
    time.sleep(1)
    got = frames(log(), "MsgChat")
    if got != [chat_body(text)]:
        raise SystemExit("FAIL: the chat lines sent were " + " and ".join(repr(chat_text(b)) for b in got) +
                         f" ({got}); expected '{text}'")
    print(f"PASS: '{text}' sent, {what}")
    return 0


def stall(session):
    log = session.log
    xdrive("key", "Return")  # opens the chat line
    await_frames()
    type_case(H + "dkssud")  # 안녕, 녕 still being composed
    with stalled():
        type_case("1a2")
        time.sleep(3)  # each key waits at most 2 s for the input method
    time.sleep(2)  # the daemon catches up with what it was sent
    type_case("gk{Return}")
    return expect_one_chat_line(log, "안녕1a2하", "the keys typed while the input method stalled typed once")


def restart(session):
    log = session.log
    xdrive("key", "Return")  # opens the chat line
    await_frames()
    type_case(H + "dkssud")  # 안녕, 녕 still being composed
    with restarted():
        type_case("1")
    # A person looks up before typing on: the client finds the new daemon meanwhile.
    time.sleep(2)
    type_case(H + "gk{Return}")
    return expect_one_chat_line(log, "안녕1하", "Hangul composed again after the input method restarted")


def away(session):
    log = session.log
    xdrive("key", "Return")  # opens the chat line
    await_frames()
    type_case(H + "r")  # ㄱ shown
    xdrive("away", 1000, "k")  # 가, and the window loses the keyboard at once
    type_case("1{Return}")
    return expect_one_chat_line(log, "가1", "the syllable typed right before the focus went away kept in its place")


# The login message: id 4, then the ID 안녕 in CP949 and "pw", each in a zero-filled 16-byte field.
HANGUL_LOGIN = hex_bytes(bytes([4, 0]) + bytes([0xBE, 0xC8, 0xB3, 0xE7]).ljust(16, b"\0") + b"pw".ljust(16, b"\0"))
ID_EDIT_RECT = (ID_EDIT[0] - 150, ID_EDIT[1] - 20, 300, 40)


def type_hangul_login_once():
    """Once the ID edit takes keys (a Latin letter typed into it shows), empties both fields and
    types ID, Tab, password and Enter through the input method. The Hangul key's mode is the input
    method's own state, so an entry that did not lead to a connection is not typed again: it has
    failed."""
    calls = type_hangul_login_once.calls = getattr(type_hangul_login_once, "calls", 0) + 1
    if calls > 1:
        raise SystemExit("FAIL: the login typed through the input method (ID 안녕, Tab, password pw, Enter) "
                         "did not connect")
    xdrive("click", *ID_EDIT)
    empty = region(*ID_EDIT_RECT)
    act_until(lambda: xdrive("type", "x"), "a letter shown in the ID edit",
              lambda: region(*ID_EDIT_RECT) != empty, 90, None)
    e2e_client._clear(PASSWORD_EDIT)
    e2e_client._clear(ID_EDIT)
    type_case(H + "dkssud{Tab}" + H + "pw{Return}")


def login_fields(body):
    """The ID and the password of a logged login message (for the failure message)."""
    data = bytes.fromhex(body.replace(" ", ""))
    return tuple(data[at:at + 16].rstrip(b"\0").decode("cp949", errors="replace") for at in (2, 18))


def login(session):
    got = frames(session.log(), "MsgLogin")
    if got != [HANGUL_LOGIN]:
        raise SystemExit("FAIL: the logins sent were " + ", ".join("ID %r password %r" % login_fields(b) for b in got) +
                         f" ({got}); expected ID '안녕' (BE C8 B3 E7) and password 'pw'")
    print("PASS: logged in with ID 안녕 and password 'pw' typed through the input method")
    return 0


# The lobby's charge button (on the information panel at 1538, 698) and the charge dialog (960x760,
# centred) with its request button.
CHARGE_BUTTON = (1538 + 17 + 48, 698 + 241 + 16)
CHARGE_DIALOG_PIXEL = (480 + 20, 160 + 120)
CHARGE_DIALOG_FILL = "2C3444"
REQUEST_BUTTON = (480 + 300 + 80, 160 + 670 + 28)
# The charge request: id 104, the amount 50000, the sender "kim" in UTF-16LE after its byte count.
CHARGE_REQUEST = hex_bytes(bytes([104, 0]) + (50000).to_bytes(4, "little") + bytes([6, 0]) + "kim".encode("utf-16-le"))


def charge(session):
    log = session.log
    act_until(lambda: xdrive("click", *CHARGE_BUTTON), "the charge dialog",
              lambda: xdrive("pixel", *CHARGE_DIALOG_PIXEL) == CHARGE_DIALOG_FILL, 60, log)
    type_case(H + "50000{Tab}" + H + "kim")
    xdrive("click", *REQUEST_BUTTON)
    try:
        wait_for("charge request", lambda: frames(log(), "MsgChargeRequest"), 20)
    except SystemExit:
        raise SystemExit("FAIL: no charge request sent for 50000 typed in Hangul mode and sender 'kim'")
    got = frames(log(), "MsgChargeRequest")
    if got != [CHARGE_REQUEST]:
        raise SystemExit(f"FAIL: the charge request sent was {got}, expected 50000 for 'kim': [{CHARGE_REQUEST}]")
    print("PASS: 50000 typed in Hangul mode asked to be charged")
    return 0


# Each case: its test in the lobby, and how the login is typed.
CASES = {
    "chat": (chat, e2e_client.type_login_slowly),
    "login": (login, type_hangul_login_once),
    "charge": (charge, e2e_client.type_login_slowly),
    "stall": (stall, e2e_client.type_login_slowly),
    "restart": (restart, e2e_client.type_login_slowly),
    "away": (away, e2e_client.type_login_slowly),
}


def main():
    global hold
    if len(sys.argv) != 8 or sys.argv[5] not in KINDS or sys.argv[6] not in CASES or sys.argv[7] not in HOLDS:
        print(__doc__)
        return 2
    kind, case, hold = sys.argv[5], sys.argv[6], HOLDS[sys.argv[7]]
    if not os.environ.get("DISPLAY"):
        print("SKIP: no display (DISPLAY is not set): run under xvfb-run or a desktop session")
        return e2e_client.SKIP
    # The run moves into a network of its own before it starts anything: the input method and
    # the client have to meet inside it.
    e2e_client._in_private_network(sys.argv[3])
    test, type_login = CASES[case]
    with e2e_client.own_display(), input_method(kind):
        return run_in_lobby(f"client_e2e_{kind}_{case}_{sys.argv[7]}_", test, games_running=False,
                            type_login=type_login)


if __name__ == "__main__":
    sys.exit(main())
