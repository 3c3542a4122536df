#!/usr/bin/env python3
"""CPU time of one step of a W1 load, taken from perf samples.

  step_samples.py --step STEP [--program PATH] [--vs PATH --vs-step STEP]
                  [--runs N] [--frequency HZ] [--files N] [--seed S] [--work DIR]

Runs `PROGRAM __engine-load W1` under `perf record` (the cpu-clock event, call
chains unwound from a copy of the stack) and counts the samples whose call
chain passes through the step. Each sample stands for 1/HZ seconds of one
thread's CPU time, so the step's CPU time is its samples / HZ. A STEP is
either the prefix of a function's name (a program with symbols) or, for a
stripped program, comma-separated address ranges "0xSTART-0xEND" of the
step's functions as the program's headers place them.

With --vs, the two programs run in pairs (A B B A A B ...) on the same W1; each
pair gives the ratio other / this of their step times (above 1: this one's
step takes less CPU time), summed up by median, min and max. Samples are
taken at random moments, so a step of a few hundred milliseconds counts
within a few percent; use more pairs rather than a higher frequency, as
perf's own work grows with it.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run  # noqa: E402  (the workloads and their generator)


def address_ranges(step):
    """The ranges of a STEP given by addresses, or None for a name."""
    if not step.startswith("0x"):
        return None
    ranges = []
    for piece in step.split(","):
        start, end = piece.split("-")
        ranges.append((int(start, 16), int(end, 16)))
    return ranges


def load_bias(program):
    """perf prints a program's addresses as offsets into its file; this maps
    them to the addresses of its headers: [(offset, end, vaddr - offset)]."""
    headers = subprocess.run(["readelf", "-lW", program], capture_output=True, text=True,
                             check=True).stdout
    segments = []
    for line in headers.splitlines():
        fields = line.split()
        if fields[:1] == ["LOAD"]:
            offset, vaddr, size = int(fields[1], 16), int(fields[2], 16), int(fields[4], 16)
            segments.append((offset, offset + size, vaddr - offset))
    return segments


class Chain:
    """Decides whether a sample's call chain passes through the step."""

    def __init__(self, program, step):
        self.name = os.path.basename(program)
        self.ranges = address_ranges(step)
        self.prefix = None if self.ranges else step
        self.segments = load_bias(program) if self.ranges else []

    def in_step(self, frames):
        for address, symbol, dso in frames:
            if self.prefix is not None:
                if symbol.startswith(self.prefix):
                    return True
                continue
            if os.path.basename(dso) != self.name:
                continue
            for start, end, bias in self.segments:
                if start <= address < end:
                    address += bias
                    break
            if any(low <= address < high for low, high in self.ranges):
                return True
        return False


def count_samples(program, step, bundle, frequency, scratch):
    """(all samples, samples in the step) of one load."""
    data = os.path.join(scratch, "perf.data")
    record = ["perf", "record", "-q", "-e", "cpu-clock", "-F", str(frequency),
              "--call-graph", "dwarf,65528", "-o", data, "--", program, "__engine-load", bundle]
    subprocess.run(record, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    script = subprocess.Popen(["perf", "script", "-i", data, "-F", "comm,tid,ip,sym,dso",
                               "--no-inline"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True, errors="replace")
    chain = Chain(program, step)
    total = inside = 0
    frames = None
    for line in script.stdout:
        if not line.strip():
            continue
        if not line[0].isspace():  # the header line of the next sample
            if frames is not None:
                total += 1
                inside += chain.in_step(frames)
            frames = []
            continue
        fields = line.split(None, 1)
        rest = fields[1].rstrip() if len(fields) > 1 else ""
        open_paren = rest.rfind("(")
        symbol = rest[:open_paren].strip() if open_paren >= 0 else rest
        dso = rest[open_paren + 1:-1] if open_paren >= 0 else ""
        frames.append((int(fields[0], 16), symbol, dso))
    if frames is not None:
        total += 1
        inside += chain.in_step(frames)
    script.wait()
    return total, inside


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build", "front-end",
                                                          "zav-parser"))
    parser.add_argument("--step", required=True)
    parser.add_argument("--vs", help="another program, run in pairs with this one")
    parser.add_argument("--vs-step")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--frequency", type=int, default=2000)
    parser.add_argument("--files", type=int, default=20000)
    parser.add_argument("--docs", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--work", default=os.path.join(HERE, "out"))
    args = parser.parse_args()
    if args.vs and not args.vs_step:
        parser.error("--vs needs --vs-step")

    print("command: " + " ".join(sys.argv))
    os.makedirs(args.work, exist_ok=True)
    bundle, _ = run.ensure_workloads(args.work, args.files, args.docs, args.seed)
    programs = [(args.program, args.step)] + ([(args.vs, args.vs_step)] if args.vs else [])
    print("load average before: %.2f" % os.getloadavg()[0])
    times = {program: [] for program, _ in programs}
    with tempfile.TemporaryDirectory() as scratch:
        for pair in range(args.runs):
            # The other goes first in every second pair (A B B A ...): where
            # every second run is slower whatever it runs, each program gets
            # its share of both.
            for program, step in (programs if pair % 2 == 0 else programs[::-1]):
                total, inside = count_samples(program, step, bundle, args.frequency, scratch)
                milliseconds = 1000.0 * inside / args.frequency
                times[program].append(milliseconds)
                print("run %d %s: %d samples, %d in the step, %.1f ms" % (pair + 1, program, total,
                                                                         inside, milliseconds))
    print("load average after: %.2f" % os.getloadavg()[0])
    for program, values in times.items():
        print("%s: step %.1f ms median [%.1f .. %.1f]" % (program, statistics.median(values),
                                                          min(values), max(values)))
    if args.vs:
        ratios = [other / this for this, other in zip(times[args.program], times[args.vs]) if this]
        print("other / this per pair: median %.3f [%.3f .. %.3f]" %
              (statistics.median(ratios), min(ratios), max(ratios)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
