"""Lists the tones in a raw recording of the game's sound (16-bit mono samples, as SDL's disk
audio driver writes them): one line per burst, its start and length in milliseconds and its
frequency in hertz. Usage: tone_bursts.py FILE RATE"""
import struct
import sys


def bursts(samples, rate):
    # Silence between the tones of one press lasts far longer than this many samples.
    gap = rate // 1000
    start = None
    quiet = 0
    for i, s in enumerate(samples):
        if s != 0:
            if start is None:
                start = i
            quiet = 0
            last = i
        elif start is not None:
            quiet += 1
            if quiet > gap:
                yield start, last + 1
                start = None
    if start is not None:
        yield start, last + 1


def frequency(samples, rate):
    rises = [i for i in range(1, len(samples)) if samples[i - 1] < 0 < samples[i]]
    if len(rises) < 2:
        return 0.0
    return rate * (len(rises) - 1) / (rises[-1] - rises[0])


def main():
    path, rate = sys.argv[1], int(sys.argv[2])
    data = open(path, "rb").read()
    samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
    for begin, end in bursts(samples, rate):
        print("%.2f %.2f %.0f" % (1000 * begin / rate, 1000 * (end - begin) / rate,
                                  frequency(samples[begin:end], rate)))


main()
