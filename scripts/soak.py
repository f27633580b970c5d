#!/usr/bin/env python3
"""Soak run: many downloads in a row against one virtual board with --auto-reset.

Each round writes a random small image (a few runs of random bytes), downloads it with
quillon-cli, alternating RAM (download) and EEPROM (burn), and with --lanes both the plain
transfer (--plain) and the fast lane every other pair of rounds; it asks the board for a dump and
checks every byte of the image against it, and that RAM the image does not cover is zero.
Prints one line per round (with how late the board woke at worst, once that grew), then each
failure with its message and the line log kept for it, how many passed, how late the board woke
at worst in the whole run (a busy machine keeping it from running), and the memory (VmRSS) of
the board at the start and the end. scripts/load.sh runs it on a busy machine.

    scripts/soak.py [--rounds 50] [--build build] [--seed N] [--lanes fast|plain|both]
"""
import argparse, os, random, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from virtual_board import VirtualBoard, mismatch, write_s19  # noqa: E402

def random_image(rng, burn):
    # RAM images stay clear of 0xB600-0xB7FF, where the EEPROM lies over the external RAM.
    low, high = (0xB600, 0xB7FF) if burn else rng.choice([(0x8000, 0xB5FF), (0xB800, 0xFFFF)])
    image = {}
    for _ in range(rng.randint(1, 3)):
        length = rng.randint(1, 24 if burn else 400)
        start = rng.randint(low, high - length + 1)
        for a in range(start, start + length):
            image[a] = rng.randrange(256)
    return image

def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1

def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=50)
    parser.add_argument("--build", default="build")
    parser.add_argument("--seed", type=int, default=int(time.time()))
    parser.add_argument("--lanes", choices=["fast", "plain", "both"], default="fast",
                        help="the fast lane (the default path), --plain, or both in turn")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="quillon-soak-")
    tty, dump = os.path.join(work, "board.tty"), os.path.join(work, "dump.json")
    board = VirtualBoard(os.path.join(args.build, "board/quillon-board"), tty, dump, extra=["--auto-reset"])
    try:
        rss_start = rss_kib(board.process.pid)
        passed, failures, worst_lag = 0, [], 0
        print(f"seed {args.seed}")
        for round in range(1, args.rounds + 1):
            burn = round % 2 == 0
            plain = args.lanes == "plain" or (args.lanes == "both" and (round - 1) // 2 % 2 == 1)
            image = random_image(rng, burn)
            s19 = os.path.join(work, "image.s19")
            write_s19(s19, image)
            log = os.path.join(work, f"round-{round}.log")
            command = [os.path.join(args.build, "cli/quillon-cli"), "burn" if burn else "download",
                       "--port", tty, "--yes", "--log", log, *(["--plain"] if plain else []), s19]
            started = time.monotonic()
            result = subprocess.run(command, capture_output=True, text=True)
            took = time.monotonic() - started
            memory = board.memory()
            problem = result.stderr.strip() if result.returncode else mismatch(memory, image, burn)
            passed += problem is None
            what = f"{'burn    ' if burn else 'download'} {'plain' if plain else 'fast '}"
            lag = int(memory["worstlagus"])
            lag_note = f" (board woke up to {lag / 1000:.1f} ms late)" if lag > worst_lag else ""
            worst_lag = max(worst_lag, lag)
            print(f"{round:3} {what} {len(image):4} bytes {took:5.1f} s "
                  f"{'ok' if problem is None else 'FAILED: ' + problem}{lag_note}", flush=True)
            if problem is None:
                os.remove(log)
            else:
                failures.append(f"round {round}, {what}: {problem} (line log {log})")
            time.sleep(0.3)  # the board notices the close and powers up in bootstrap mode again
        for failure in failures:
            print("failed:", failure)
        print(f"{passed} of {args.rounds} passed; the board woke {worst_lag / 1000:.1f} ms late at worst; "
              f"board VmRSS {rss_start} KiB at the start, {rss_kib(board.process.pid)} KiB at the end")
        return 0 if passed == args.rounds else 1
    finally:
        board.close()

if __name__ == "__main__":
    sys.exit(main())
