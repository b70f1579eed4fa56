"""The set-up the end-to-end scripts share: a network of the run's own where the machine allows it
and a virtual screen of its own, a copy of the real client in a work folder of its own, the dev server's play mode on the first free
built-in address, a login with synthetic input, and the lobby's and the machine selection dialog's
layout.

Each run starts itself again in a network namespace of its own (`unshare -n`, with a user
namespace when not root) with its loopback up, so that its client and dev server meet no other
program's port 10912: a player's own scripts/run, or other runs at the same time. The X display is
still reached through its socket file in /tmp/.X11-unix (a network namespace hides only the
display's abstract socket, and Xlib then takes the file). When the machine allows no namespace, or
the display cannot be reached from one, the run says so and shares the machine's network.

A run takes place only where a display is given (a desktop session, xvfb-run), and then draws on a
virtual screen of its own (Xvfb on the first free display number from FIRST_DISPLAY), so that runs
side by side share no pointer, keyboard focus or window manager.

    def main(session):
        wait_for("...", lambda: "..." in session.log(), 60, session.log)
        return 0

    sys.exit(e2e_client.run_in_lobby("client_e2e_", main))
"""
import contextlib
import ctypes
import fcntl
import glob
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

# The built-in list (variant 0 keeps its base order): the test serves on the first of these
# addresses whose port 10912 is free, and save.dat makes that server the client's first choice.
SERVERS = ["127.0.0.5", "127.0.0.4", "127.0.0.3", "127.0.0.2", "127.0.0.1"]
LOGIN_PANEL_FILL = "283848"  # the placeholder login panel (see tools/assets)
LOGIN_PANEL_PIXEL = (679 + 320, 676 + 70)
TREES = ("data_ui", "font", "DATA_PELAGORN", "data_jix", "data_morvane")
# ctest's SKIP_RETURN_CODE for these scripts: a run that cannot take place is reported skipped.
SKIP = 77
# Set in the environment of a run started again inside its own network namespace.
PRIVATE_NETWORK = "E2E_PRIVATE_NETWORK"
# Set in the environment while the run draws on a screen of its own (own_display).
OWN_DISPLAY = "E2E_OWN_DISPLAY"
# The display numbers the runs' screens take, above those xvfb-run and desktop sessions take.
FIRST_DISPLAY = 200

_xdrive_path = None
# The xdrive that serves the run's commands (`xdrive serve`): its display, its process and the
# file of its complaints. A program started for each command would cost the run, on a loaded
# machine, about half a second a command: a wait's every look at the screen.
_served = None


def use_xdrive(path):
    """The synthetic-input program that xdrive() runs."""
    global _xdrive_path
    _xdrive_path = path


def stop_xdrive():
    """Ends the xdrive that serves the commands, if one runs."""
    global _served
    if _served is None:
        return
    _, process, said = _served
    _served = None
    process.stdin.close()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    process.stdout.close()
    said.close()


def _xdrive_server():
    """The xdrive serving the display of DISPLAY, started when none does."""
    global _served
    display = os.environ.get("DISPLAY")
    if _served is not None and (_served[0] != display or _served[1].poll() is not None):
        stop_xdrive()
    if _served is None:
        said = tempfile.TemporaryFile("a+")
        process = subprocess.Popen([_xdrive_path, "serve"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=said, text=True, preexec_fn=die_with_parent)
        _served = (display, process, said)
    return _served


def xdrive(*args):
    """Runs an xdrive command (see xdrive.cpp) on the display; returns what it printed."""
    words = [str(arg) for arg in args]
    if any("\t" in word or "\n" in word for word in words):
        raise ValueError(f"xdrive words with a tab or a line end: {words}")
    display, process, said = _xdrive_server()
    complaints_start = os.fstat(said.fileno()).st_size
    output, code = [], None
    try:
        process.stdin.write("\t".join(words) + "\n")
        process.stdin.flush()
        for line in process.stdout:
            if line.startswith("= "):
                code = int(line[2:])
                break
            output.append(line)
    except BrokenPipeError:
        pass
    if code is None:
        code = process.wait()
    if code != 0:
        said.seek(complaints_start)
        raise RuntimeError(f"xdrive {' '.join(words)} on display {display} ended with exit code {code}: "
                           f"{said.read().strip()}")
    return "".join(output).strip()


# The client of the run while it runs (watch): the waits count its work and its frames, and end
# when it shows an error box; and the file its error output goes to.
_client = None
_client_said = None
# The client's error output line of a box it shows on the desktop (platform/message_box.cpp).
ERROR_BOX = "message box "
# A client that drew no frame and did no work in its frame loop for this long has stalled.
STALL_SECONDS = 30
# The client's game clock advances at least 1/60 s a frame: it paces its frames to 60 a second,
# and takes a frame of more than 0.2 s as 1/60 s.
FRAMES_PER_SECOND = 60
# The frames an input's effect takes at most to show once the client has taken the input (a
# click's request sent, a typed login's connection): a try of an action that shows nothing within
# them and its wait's seconds is made again.
TRY_FRAMES = 30


def watch(client, said=None):
    """Makes the waits count the work and the frames of this client process (None: of none), and
    look for an error box in its error output, the file `said`."""
    global _client, _client_said
    _client, _client_said = client, said


def start_client(client_path, work):
    """Starts the client in the work folder, its error output into client.err there, and makes the
    waits watch it."""
    said = os.path.join(work, "client.err")
    with open(said, "wb") as err:
        client = subprocess.Popen([os.path.abspath(client_path)], cwd=work, env=client_env(),
                                  stdout=subprocess.DEVNULL, stderr=err)
    watch(client, said)
    return client


def error_box():
    """The error box the client shows or showed (its error output's line of it), or None."""
    if _client_said is None:
        return None
    try:
        with open(_client_said, errors="replace") as f:
            boxes = [line.strip() for line in f if line.startswith(ERROR_BOX)]
    except OSError:
        return None
    return boxes[-1] if boxes else None


def client_work():
    """Seconds of processor time the client's main thread has had, or None when no client runs.
    That thread runs the frame loop: it works while it draws a frame, however long one takes."""
    if _client is None or _client.poll() is not None:
        return None
    try:
        with open(f"/proc/{_client.pid}/task/{_client.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return None


def frames_drawn():
    """The frames the client has put on the screen so far (whole screens drawn, as the display
    counts them: xdrive frames), or None when no client runs."""
    if _client is None or _client.poll() is not None:
        return None
    return int(xdrive("frames"))


def settle(work=0.5):
    """Waits until the client's frame loop has worked `work` seconds more (several frames): what a
    click changed is drawn by then, as a person sees it before going on."""
    start = client_work()
    wait_for(f"{work} s of the client's work", lambda: start is None or (client_work() or start) - start >= work, 1)


def await_frames(count=3):
    """Waits until the client has drawn `count` more frames: by then it has taken what was typed
    or clicked before, and shows it, as a person sees before going on."""
    start = frames_drawn()
    wait_for(f"{count} frames drawn by the client", lambda: start is None or (frames_drawn() or start) - start >= count,
             5)


class Budget:
    """The time a wait has: `seconds` of the wall clock and, while the client runs, as many seconds
    of its game clock at least (FRAMES_PER_SECOND frames drawn a second; or `frames` frames, for
    a wait on what the client does within a few frames), so that a wait holds on a loaded
    machine, where each frame takes longer and the client's game slows alike, as long as the
    client keeps drawing frames. Spent when both are, or when the client has stalled (drew no
    frame and did no work in its frame loop for STALL_SECONDS) or ended."""

    def __init__(self, seconds, frames=None):
        self.seconds = seconds
        self.frames = seconds * FRAMES_PER_SECOND if frames is None else frames
        self.start = self.moved = time.monotonic()
        self.frames_start = self.frames_last = frames_drawn()
        self.work_last = client_work()

    def spent(self):
        now = time.monotonic()
        frames, work = frames_drawn(), client_work()
        if frames is not None and self.frames_last is not None and frames < self.frames_last:
            # The display's count began again (a new xdrive): this wait's count begins again too.
            self.frames_start = self.frames_last = frames
        if (frames is not None and self.frames_last is not None and frames > self.frames_last) or (
                work is not None and self.work_last is not None and work > self.work_last):
            self.frames_last, self.work_last, self.moved = frames, work, now
        if now - self.start < self.seconds:
            return False
        if frames is None or self.frames_start is None:
            return True
        return (frames - self.frames_start >= self.frames
                or now - self.moved >= max(self.seconds, STALL_SECONDS))

    def seen(self):
        """What the client did during the wait, for a failure message."""
        elapsed = time.monotonic() - self.start
        if self.frames_start is None:
            return f"{elapsed:.0f} s"
        if _client is not None and _client.poll() is not None:
            return f"{elapsed:.0f} s; the client ended with exit code {_client.returncode}"
        drew = f"{elapsed:.0f} s, in which the client drew {self.frames_last - self.frames_start} frames"
        stalled = time.monotonic() - self.moved
        return drew + (f" and then stalled for {stalled:.0f} s" if stalled >= STALL_SECONDS else "")


def wait_for(what, predicate, seconds, log=None, frames=None):
    """Waits until the predicate holds, for a Budget of `seconds` (and `frames`); fails saying what
    it waited for and what the client did meanwhile, with the tail of the dev server's log when
    `log` is given."""
    budget = Budget(seconds, frames)
    while not budget.spent():
        if predicate():
            return
        box = error_box()
        if box is not None:
            raise SystemExit(f"FAIL: no {what}: the client shows an error box: {box}")
        time.sleep(0.25)
    if predicate():
        return
    tail = "" if log is None else "\n--- dev server log ---\n" + "\n".join(log().splitlines()[-20:])
    raise SystemExit(f"FAIL: no {what} within a wait of {seconds} s ({budget.seen()}){tail}")


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    header, dims, depth, pixels = data.split(b"\n", 3)
    width, height = map(int, dims.split())
    return width, height, pixels


def shot(session, name):
    """A screenshot in the work folder, copied to $E2E_SHOT when that is set; returns its path."""
    path = os.path.join(session.work, name)
    xdrive("shot", path)
    if os.environ.get("E2E_SHOT"):
        shutil.copy(path, os.environ["E2E_SHOT"])
    return path


def full_screen_shot(session, name):
    """A screenshot (as shot) of the client filling the 1920x1080 screen; returns its width and
    pixels."""
    width, height, pixels = read_ppm(shot(session, name))
    if (width, height) != (1920, 1080):
        raise SystemExit(f"FAIL: the screen is {width}x{height}, not full screen")
    return width, pixels


def region(x, y, width, height):
    """The screen's pixels in the rectangle, row by row, as RGB bytes."""
    return bytes.fromhex(xdrive("region", x, y, width, height))


def wait_for_change(what, rect, before, seconds, log=None):
    """Waits until the screen's rectangle no longer shows `before`."""
    wait_for(what, lambda: region(*rect) != before, seconds, log)


# Layout pixels (the client runs full screen at 1920x1080). Deck 2 is the large slot at x 960: its
# demonstration game (a Jix machine), whose launch marker sweeps while the game runs, and its
# machine button (180x80) at the slot's bottom-left corner.
DECK2_GAME = (960 + 40, 100, 400, 600)
DECK2_MACHINE_BUTTON = (960 + 90, 1080 - 40)

# The machine selection dialog (1400x880 placeholder) is centred at (260, 100); its channel page
# starts 75 below.
SELECT_PAGE = (260, 100 + 75)


def channel_button(k):
    """The centre of channel button k (from 0) of the page: 100x48, 102 apart, 13 to a row, rows 50
    apart."""
    return (SELECT_PAGE[0] + 70 + 102 * (k % 13) + 50, SELECT_PAGE[1] + 50 * (k // 13) + 24)


def machine_button(i):
    """Centre of machine button i (from 0) of the page, which stands at (160 + (i mod 10) * 114,
    125 + (i div 10) * 115) of the page, 110x100."""
    return (SELECT_PAGE[0] + 160 + (i % 10) * 114 + 55, SELECT_PAGE[1] + 125 + (i // 10) * 115 + 50)


# The place of the page's second machine button, and a part of the page below its five rows of
# machine buttons, where nothing is drawn.
MACHINE_2_RECT = (SELECT_PAGE[0] + 160 + 114, SELECT_PAGE[1] + 125, 110, 80)
EMPTY_PAGE_RECT = (SELECT_PAGE[0] + 160 + 114, SELECT_PAGE[1] + 125 + 5 * 115 - 10, 110, 80)


def act_until(action, what, predicate, seconds, log, every=5.0):
    """Repeats the action (a click, a close) until the predicate holds: one that lands while the
    client is still busy is simply made again (after `every` seconds and TRY_FRAMES frames)."""
    budget = Budget(seconds)
    while not budget.spent():
        action()
        try:
            wait_for(what, predicate, every, frames=TRY_FRAMES)
            return
        except SystemExit:
            continue
    if predicate():
        return
    tail = "\n--- dev server log ---\n" + "\n".join(log().splitlines()[-20:]) if log else ""
    raise SystemExit(f"FAIL: no {what} within a wait of {seconds} s ({budget.seen()}){tail}")


def select_machine(log, deck_machine_button, game, game_type, deck):
    """Opens the machine dialog with a deck's machine button (it asks for the game's list) and
    takes machine 2 of the first channel for that deck, until the server grants it."""
    act_until(lambda: xdrive("click", *deck_machine_button),
              f"the {game} machine list asked for (message 10, type {game_type})",
              lambda: f"<- 10 MsgChannelInfoRequest: 0a 00 {game_type:02x}" in log(), 90, log)
    wait_for("the machine list sent", lambda: f"-> 11 MsgChannelInfo: 0b 00 {game_type:02x}" in log(), 30, log)

    def choose_machine():
        xdrive("click", *channel_button(0))
        time.sleep(0.5)
        xdrive("click", *machine_button(1))

    act_until(choose_machine, f"machine 2 of type {game_type} asked for deck {deck + 1} (message 12)",
              lambda: f"<- 12 MsgMachineSelect: 0c 00 {deck:02x} {game_type:02x} 02 00" in log(), 60, log)
    wait_for("the selection granted (message 13)", lambda: "-> 13 MsgMachineSelectResult: 0d 00 00" in log(), 30,
             log)


def machines_shown():
    """The page shows its machine buttons: the second one's place no longer looks like the empty page
    (a place below the last row, of the same size: rectangles of two sizes always differ)."""
    return region(*MACHINE_2_RECT) != region(*EMPTY_PAGE_RECT)


def wait_for_lobby(session, games_running=True):
    """Waits until the client has entered the lobby and shows it (the login panel's colour is gone
    from the screen), and with `games_running` until it runs the decks' games (the decks start them
    before the lobby takes input)."""
    log = session.log
    wait_for("lobby entry (message 99)", lambda: "<- 99 MsgLobbyEnter" in log(), 120, log)
    wait_for("lobby on screen", lambda: xdrive("pixel", *LOGIN_PANEL_PIXEL) != LOGIN_PANEL_FILL, 60, log)
    if games_running:
        wait_for_change("deck 2's game running", DECK2_GAME, region(*DECK2_GAME), 60, log)


class Session:
    """The work folder, the client's process and the dev server's log of one run."""

    def __init__(self, work, server_log_path, client):
        self.work = work
        self.client = client
        self._server_log_path = server_log_path

    def log(self):
        # The server logs a login's fields as received, CP949 bytes and all.
        with open(self._server_log_path, errors="replace") as f:
            return f.read()

    def _logs(self, name):
        text = ""
        for path in sorted(glob.glob(os.path.join(self.work, "LOG", f"{name}_*.LOG"))):
            with open(path, errors="replace") as f:
                text += f.read()
        return text

    def client_log(self):
        """The client's system log (LOG/SYSTEM_*.LOG) so far."""
        return self._logs("SYSTEM")

    def error_log(self):
        """The client's error log (LOG/ERROR_*.LOG) so far."""
        return self._logs("ERROR")


@contextlib.contextmanager
def window_manager(name):
    """Runs the window manager `name` (openbox, twm, or a program's path) on the display for the
    block, with its default settings, and waits until it manages the screen (it redirects the
    root's children; twm names no check window on the root); with None, runs none. When it ends,
    the root's record of it goes too."""
    if name is None:
        yield
        return
    if shutil.which(name) is None:
        raise SystemExit(f"FAIL: no {name} (scripts/deps installs it)")
    said = tempfile.TemporaryFile("w+")
    manager = subprocess.Popen([name], stdout=subprocess.DEVNULL, stderr=said)

    def running():
        return manager.poll() is None and xdrive("manager") == "1"

    try:
        try:
            wait_for(f"{name} managing the screen", running, 30)
        except SystemExit as failed:
            said.seek(0)
            last = " / ".join(said.read().strip().splitlines()[-3:])
            raise SystemExit(f"{failed} (exit code {manager.poll()}, display {os.environ.get('DISPLAY')}): {last}")
        print(f"window manager: {name}")
        yield
    finally:
        manager.terminate()
        try:
            manager.wait(10)
        except subprocess.TimeoutExpired:
            manager.kill()
        said.close()
        subprocess.run(["xprop", "-root", "-remove", "_NET_SUPPORTING_WM_CHECK"], capture_output=True)


_PR_SET_PDEATHSIG = 1


def die_with_parent():
    """In a child started by the run: a group of its own, ended when the run's process ends however
    it ends."""
    os.setsid()
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def _serving(number):
    """Whether an X server of this network namespace listens on the display's abstract socket."""
    with socket.socket(socket.AF_UNIX) as s:
        try:
            s.connect(f"\0/tmp/.X11-unix/X{number}")
            return True
        except OSError:
            return False


def _holds(number, server):
    """Whether the server holds the display number: the display's lock file names its process."""
    try:
        with open(f"/tmp/.X{number}-lock") as f:
            return int(f.read().strip() or "0") == server.pid
    except (OSError, ValueError):
        return False


def _start_screen(said):
    """Xvfb on the first display number from FIRST_DISPLAY that no other X server holds; returns it
    and the number once it serves. Each namespace has abstract sockets of its own, so only the
    display's lock file in /tmp tells a number taken (Xvfb ends at once then); Xvfb's own choice of
    a free number (-displayfd) looks at the sockets alone. A socket that answers is this server's
    only when the lock file names it: runs that share a namespace see each other's sockets, and one
    whose Xvfb is about to end on a taken number would otherwise draw on another run's screen."""
    for number in range(FIRST_DISPLAY, FIRST_DISPLAY + 200):
        server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=said,
                                  preexec_fn=die_with_parent)
        wait_for(f"Xvfb serving display :{number} or ending",
                 lambda: server.poll() is not None or (_serving(number) and _holds(number, server)), 60)
        if server.poll() is None:
            return server, number
    said.seek(0)
    raise SystemExit(f"FAIL: Xvfb took none of the display numbers from {FIRST_DISPLAY}: "
                     + " / ".join(said.read().strip().splitlines()[-3:]))


@contextlib.contextmanager
def own_display():
    """A virtual screen of the run's own, 1920x1080, as DISPLAY for the block (inside one already,
    the same screen)."""
    if os.environ.get(OWN_DISPLAY):
        yield
        return
    if shutil.which("Xvfb") is None:
        raise SystemExit("FAIL: no Xvfb (scripts/deps installs it)")
    said = tempfile.TemporaryFile("w+")
    server, number = _start_screen(said)
    saved = dict(os.environ)
    try:
        os.environ.pop("XAUTHORITY", None)
        os.environ.update({"DISPLAY": f":{number}", OWN_DISPLAY: "1"})
        yield
    finally:
        stop_xdrive()
        os.environ.clear()
        os.environ.update(saved)
        server.terminate()
        try:
            server.wait(10)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
        said.close()


def client_env():
    """The client's environment: no sound device, no leak report at its end, and the software
    rasteriser drawing in the frame loop's own thread (with worker threads, each frame waits until
    every one of them has had its turn on a busy machine's cores)."""
    return dict(os.environ, SDL_AUDIODRIVER="dummy", ASAN_OPTIONS="detect_leaks=0", LP_NUM_THREADS="0")


def _loopback_up():
    """Brings the namespace's loopback interface up (what `ip link set lo up` does)."""
    siocgifflags, siocsifflags, iff_up = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sH22x", b"lo", 0)
        flags = struct.unpack("16sH22x", fcntl.ioctl(s, siocgifflags, request))[1]
        fcntl.ioctl(s, siocsifflags, struct.pack("16sH22x", b"lo", flags | iff_up))


def _probe(xdrive_path):
    """Inside a new namespace: the loopback comes up, a built-in address's port can be bound, and
    the display answers. Exit code 0 when all hold."""
    _loopback_up()
    with socket.socket() as s:
        s.bind((SERVERS[0], 10912))
    shown = subprocess.run([xdrive_path, "pixel", "0", "0"], capture_output=True, text=True)
    if shown.returncode != 0:
        sys.stderr.write(f"the display {os.environ.get('DISPLAY')} does not answer from here: "
                         f"{shown.stderr.strip()}\n")
        return 1
    return 0


def _in_private_network(xdrive_path):
    """Starts this run again in a network namespace of its own, when the machine allows one and the
    display can be reached from it; returns only when the run stays where it is (inside the
    namespace already, or saying plainly why not)."""
    if os.environ.get(PRIVATE_NETWORK):
        _loopback_up()
        print("network: a namespace of this run's own (loopback only)")
        return
    unshare = shutil.which("unshare")
    if unshare is None:
        reason = "no unshare program (util-linux)"
    else:
        command = [unshare, "--net"] + ([] if os.geteuid() == 0 else ["--user", "--map-root-user"])
        try:
            probe = subprocess.run([*command, sys.executable, os.path.abspath(__file__), "probe", xdrive_path],
                                   capture_output=True, text=True, timeout=60)
            said = probe.stderr.strip().splitlines()
            reason = None if probe.returncode == 0 else (said[-1] if said else f"exit code {probe.returncode}")
        except subprocess.TimeoutExpired:
            reason = "the probe did not end within 60 s"
        if reason is None:
            sys.stdout.flush()
            os.execve(unshare, [*command, sys.executable, os.path.abspath(sys.argv[0]), *sys.argv[1:]],
                      dict(os.environ, **{PRIVATE_NETWORK: "1"}))
    print(f"NOTE: this run shares the machine's network, for want of a network namespace of its own ({reason}): "
          "another program on port 10912 of 127.0.0.1 .. 127.0.0.5 (a scripts/run beside it, another run of "
          "these tests) can take every address it could serve on")


def _start_server(devserver, server_log, server_args):
    """Starts the dev server on the first built-in address it can serve on; returns it and that
    address."""
    for address in SERVERS:
        server_log.seek(0)
        server_log.truncate()
        server = subprocess.Popen([devserver, "--play", "--address", address, *server_args], stdout=server_log,
                                  stderr=subprocess.STDOUT)
        # Its start or its end when the address is taken (it has no frames to count).
        wait_for("dev server", lambda: server.poll() is not None or "play mode on" in open(server_log.name).read(),
                 60)
        if server.poll() is None:
            return server, address
    raise SystemExit("FAIL: port 10912 is taken on every built-in address"
                     + ("" if os.environ.get(PRIVATE_NETWORK) else " (this run shares the machine's network)"))


# Centres of the login panel's ID and password edits (the panel stands at 679, 676).
ID_EDIT = (679 + 200 + 150, 676 + 129 + 20)
PASSWORD_EDIT = (679 + 200 + 150, 676 + 205 + 20)


def _clear(edit):
    """Clicks into an edit and empties it."""
    xdrive("click", *edit)
    settle()
    xdrive("key", "End")
    for _ in range(24):
        xdrive("key", "BackSpace")


def type_login_slowly():
    """Fills the ID and the password field by field, and presses Enter."""
    _clear(ID_EDIT)
    xdrive("type", "tester")
    _clear(PASSWORD_EDIT)
    xdrive("type", "secret")
    xdrive("key", "Return")


def type_login_fast():
    """Empties both fields, then types ID "walker", Tab, password "secret" and Enter with no pause
    between the keys, as a fast typist does: they reach the client within one frame."""
    _clear(PASSWORD_EDIT)
    _clear(ID_EDIT)
    xdrive("burst", "walker", "{Tab}", "secret", "{Return}")


def _log_in(session, type_login, attempts=4, seconds=30):
    """Types the login (type_login) until the client connects. The panel is drawn a frame before
    its edits take the keyboard, and on a loaded machine that can be a while: keys that arrive
    earlier are lost, so the whole entry is made again."""
    connected = lambda: "connected" in session.log()
    for _ in range(attempts):
        if connected():
            return
        type_login()
        try:
            wait_for("connection", connected, seconds, frames=TRY_FRAMES)
            return
        except SystemExit:
            continue
    wait_for("connection after the login was typed", connected, 1, session.log)


def work_folder(client_path, build, prefix):
    """A work folder of the run's own (named from `prefix`) for the client: the client finds its
    resources and save.dat beside its own file, so a copy of it, with the build folder's generated
    trees linked in (by the build folder's full path: a link's path is read from where it lies)
    and an empty LOG, into which the client writes its logs."""
    build = os.path.abspath(build)
    missing = [tree for tree in TREES if not os.path.isdir(os.path.join(build, tree))]
    if missing:
        raise SystemExit(f"FAIL: the build folder {build} has no {', '.join(missing)} (the assets target makes "
                         "them)")
    work = tempfile.mkdtemp(prefix=prefix)
    shutil.copy2(client_path, os.path.join(work, "client"))
    os.mkdir(os.path.join(work, "LOG"))
    for tree in TREES:
        os.symlink(os.path.join(build, tree), os.path.join(work, tree))
    return work


@contextlib.contextmanager
def logged_in(client_path, devserver, xdrive_path, build, prefix, server_args=(),
              type_login=type_login_slowly):
    """Runs the client against the dev server (its play mode with the further arguments), types an
    ID and a password into the login panel with type_login (which ends with Enter); the caller
    checks what follows. Both processes end and the work folder goes on leaving the block."""
    use_xdrive(xdrive_path)
    work = work_folder(client_path, build, prefix)
    server = client = None
    try:
        server_log = open(os.path.join(work, "devserver.log"), "w+")
        server, address = _start_server(devserver, server_log, server_args)
        index = int(address.rsplit(".", 1)[1]) - 1
        with open(os.path.join(work, "save.dat"), "wb") as f:
            f.write(bytes([0, 0, 0, 0, index, 0, 0, 0]))

        client = start_client(os.path.join(work, "client"), work)
        wait_for("login panel", lambda: xdrive("pixel", *LOGIN_PANEL_PIXEL) == LOGIN_PANEL_FILL, 180)
        session = Session(work, server_log.name, client)
        _log_in(session, type_login)
        yield session
    finally:
        watch(None)
        for process in (client, server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(work, ignore_errors=True)


def run_in_lobby(prefix, test, server_args=(), games_running=True, type_login=type_login_slowly,
                 manager=None):
    """A script's run (its arguments: CLIENT DEVSERVER XDRIVE BUILD_DIR): skipped without a display
    (exit code SKIP); otherwise, in a network of its own where the machine allows it, on a screen of
    its own (own_display), and under the window manager `manager` when one is named, test(session) once the client is logged in and the
    lobby is up (wait_for_lobby), with the work folder named from `prefix`. A failure leaves a
    screenshot (failed.ppm, or $E2E_SHOT) and the tail of the client's error logs. Returns the exit
    code."""
    if not os.environ.get("DISPLAY"):
        print("SKIP: no display (DISPLAY is not set): run under xvfb-run or a desktop session")
        return SKIP
    _in_private_network(sys.argv[3])
    use_xdrive(sys.argv[3])
    with own_display(), window_manager(manager), logged_in(*sys.argv[1:5], prefix, server_args, type_login) as session:
        try:
            wait_for_lobby(session, games_running)
            return test(session)
        except SystemExit:
            shot(session, "failed.ppm")
            print("--- client error log ---\n" + "\n".join(session.error_log().splitlines()[-20:]))
            raise


if __name__ == "__main__" and sys.argv[1:2] == ["probe"]:
    sys.exit(_probe(sys.argv[2]))
