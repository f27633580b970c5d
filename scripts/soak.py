#!/usr/bin/env python3
"""Soak run: many downloads in a row against one virtual board with --auto-reset.

Each round writes a random small image (a few runs of random bytes), downloads it with
quillon-cli, alternating RAM (download) and EEPROM (burn), asks the board for a dump and
checks every byte of the image against it, and that RAM the image does not cover is zero.
Prints one line per round, then how many passed and the memory (VmRSS) of the board at the
start and the end.

    scripts/soak.py [--rounds 50] [--build build] [--seed N]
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
    args = parser.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="quillon-soak-")
    tty, dump = os.path.join(work, "board.tty"), os.path.join(work, "dump.json")
    board = VirtualBoard(os.path.join(args.build, "board/quillon-board"), tty, dump, extra=["--auto-reset"])
    try:
        rss_start = rss_kib(board.process.pid)
        passed = 0
        print(f"seed {args.seed}")
        for round in range(1, args.rounds + 1):
            burn = round % 2 == 0
            image = random_image(rng, burn)
            s19 = os.path.join(work, "image.s19")
            write_s19(s19, image)
            command = [os.path.join(args.build, "cli/quillon-cli"), "burn" if burn else "download",
                       "--port", tty, "--yes", s19]
            started = time.monotonic()
            result = subprocess.run(command, capture_output=True, text=True)
            took = time.monotonic() - started
            problem = result.stderr.strip() if result.returncode else mismatch(board.memory(), image, burn)
            passed += problem is None
            print(f"{round:3} {'burn    ' if burn else 'download'} {len(image):4} bytes {took:5.1f} s "
                  f"{'ok' if problem is None else 'FAILED: ' + problem}", flush=True)
            time.sleep(0.3)  # the board notices the close and powers up in bootstrap mode again
        print(f"{passed} of {args.rounds} passed; board VmRSS {rss_start} KiB at the start, "
              f"{rss_kib(board.process.pid)} KiB at the end")
        return 0 if passed == args.rounds else 1
    finally:
        board.close()

if __name__ == "__main__":
    sys.exit(main())
