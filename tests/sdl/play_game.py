#!/usr/bin/env python3
"""Plays a whole game in the real window the way a person clicks, through xdotool.

Each click: the pointer moves, 120 ms later the button goes down, it is held 30-160 ms
(every fourth click is a quick tap instead, press and release at once), it goes up, and
180 ms pass before the next move. After every click the picture the game presented
(KOLORIX_TRACE_PICTURE) must show the click's effect: the selected colour beside
"Ausgesuchte Farbe:", the peg in its hole, the key pins and the row marker moved after
"O.K.". A click whose effect does not show within two seconds is counted as lost and
repeated, as a player would.

Usage: play_game.py PICTURE.ppm SCREEN_WIDTH SCREEN_HEIGHT [NAME] (the window full-screen on it)
Prints one summary line "clicks: N took effect of M" and exits 1 when any was lost.

With NAME it plays to win instead: each attempt is a combination that agrees with every
score so far, and once the game is won it types NAME at the name prompt without Enter, and
leaves the game waiting there.
"""
import itertools
import random
import subprocess
import sys
import time

picture_path = sys.argv[1]
screen_width, screen_height = int(sys.argv[2]), int(sys.argv[3])
# The picture as large as the screen allows at its shape, centred.
if screen_width * 3 <= screen_height * 4:
    width, height = screen_width, screen_width * 3 // 4
else:
    width, height = screen_height * 4 // 3, screen_height
left, top = (screen_width - width) // 2, (screen_height - height) // 2

RGB = {0: (0, 0, 0), 1: (0, 0, 170), 2: (0, 170, 0), 4: (170, 0, 0), 5: (0, 0, 0),
       7: (170, 170, 170), 10: (125, 125, 125), 14: (255, 255, 85), 15: (255, 255, 255)}
FIELD_X = {1: 341, 2: 381, 4: 421, 5: 461, 14: 501, 15: 541}
FIELD_Y = 389
HOLE_Y = [210, 250, 290, 330]
OK = (592, 389)
# Colours whose pegs differ from an empty hole's black centre.
ROW_COLOURS = [1, 2, 4, 14, 15]

rng = random.Random(14)
clicks = 0
lost = 0


def read_picture():
    for _ in range(20):
        try:
            with open(picture_path, 'rb') as f:
                data = f.read()
            header = data.split(b'\n', 3)
            if header[0] == b'P6' and len(header) == 4 and len(header[3]) == 640 * 480 * 3:
                return header[3]
        except OSError:
            pass
        time.sleep(0.01)
    return None


def pixel(picture, x, y):
    i = (y * 640 + x) * 3
    return tuple(picture[i:i + 3])


def wait_until(condition, seconds=2.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        picture = read_picture()
        if picture is not None and condition(picture):
            return True
        time.sleep(0.02)
    return False


def xdotool(*args):
    subprocess.run(['xdotool', *[str(a) for a in args]], check=True)


def person_click(x, y, button=1):
    global clicks
    clicks += 1
    # The screen pixel under which the picture pixel's centre shows.
    xdotool('mousemove', left + (2 * x + 1) * width // 1280, top + (2 * y + 1) * height // 960)
    time.sleep(0.12)
    if clicks % 4 == 0:
        xdotool('click', button)  # a quick tap
    else:
        xdotool('mousedown', button)
        time.sleep(rng.uniform(0.030, 0.160))
        xdotool('mouseup', button)
    time.sleep(0.18)


def click_until(x, y, effect, what):
    """Clicks until the effect shows; counts a click lost each time it did not."""
    global lost
    for attempt in range(4):
        person_click(x, y)
        if wait_until(effect):
            return
        lost += 1
        print(f'lost: {what} (click {clicks})', file=sys.stderr)
    sys.exit(f'FAIL: {what} never took effect')


def shows(x, y, colour):
    return lambda picture: pixel(picture, x, y) == RGB[colour]


def pins_shown(picture, row_x):
    seen = [pixel(picture, px + 3, py) for px in (row_x - 10, row_x + 10) for py in (163, 180)]
    black = sum(1 for p in seen if p == RGB[5])
    white = sum(1 for p in seen if p == RGB[15])
    return black, white


def score(guess, hidden):
    black = sum(1 for a, b in zip(guess, hidden) if a == b)
    return black, len(set(guess) & set(hidden)) - black


def win_and_type(name):
    """Level I hides four different colours; every guess agrees with the scores seen."""
    candidates = list(itertools.permutations(sorted(FIELD_X), 4))
    for row in range(10):
        row_x = 590 - 53 * row
        guess = candidates[0]
        for hole, colour in enumerate(guess):
            click_until(FIELD_X[colour], FIELD_Y, shows(480, 445, colour),
                        f'row {row + 1}: colour {colour}')
            # A black peg looks like an empty hole's centre; the score tells if it went in.
            placed = shows(row_x, HOLE_Y[hole], colour) if colour != 5 else lambda p: True
            click_until(row_x, HOLE_Y[hole], placed, f'row {row + 1}: peg {hole + 1}')
        # Two sets of four colours out of six share at least two: at least two pins.
        click_until(*OK, lambda p: sum(pins_shown(p, row_x)) >= 2, f'row {row + 1}: O.K.')
        time.sleep(0.3)
        seen = pins_shown(read_picture(), row_x)
        if seen[0] == 4:
            print(f'won at attempt {row + 1}', file=sys.stderr)
            time.sleep(1.5)
            xdotool('type', '--delay', '120', name)
            time.sleep(0.3)
            return 0
        candidates = [c for c in candidates if score(guess, c) == seen]
        if not candidates:
            sys.exit(f'FAIL: row {row + 1}: no combination agrees with the scores')
    sys.exit('FAIL: not won in ten attempts')


def main():
    # The intro waits for a key, the instructions for "Weiter".
    if not wait_until(lambda p: pixel(p, 20, 250) == RGB[7], 10):
        sys.exit('FAIL: no intro')
    xdotool('key', 'Return')
    time.sleep(0.5)
    click_until(40, 14, shows(480, 445, 1), 'Weiter')
    if len(sys.argv) > 4:
        win_and_type(sys.argv[4])
        print(f'clicks: {clicks - lost} took effect of {clicks}')
        return 1 if lost else 0
    for row in range(10):
        row_x = 590 - 53 * row
        # The black field first, so that every field is clicked and every choice shows.
        click_until(FIELD_X[5], FIELD_Y, shows(480, 445, 5), f'row {row + 1}: black field')
        colours = [ROW_COLOURS[(row + k) % 5] for k in range(4)]
        for hole, colour in enumerate(colours):
            click_until(FIELD_X[colour], FIELD_Y, shows(480, 445, colour),
                        f'row {row + 1}: colour {colour}')
            click_until(row_x, HOLE_Y[hole], shows(row_x, HOLE_Y[hole], colour),
                        f'row {row + 1}: peg {hole + 1}')

        # Two sets of four colours out of six share at least two: at least two pins.
        def scored(picture):
            black, white = pins_shown(picture, row_x)
            return black + white >= 2
        click_until(*OK, scored, f'row {row + 1}: O.K.')
        black, _ = pins_shown(read_picture(), row_x)
        if black == 4:
            print(f'won at attempt {row + 1}', file=sys.stderr)
            time.sleep(1.5)
            xdotool('type', '--delay', '120', 'Tester')
            xdotool('key', 'Return')
            break
        if row < 9:
            # The marker moved on to the next row.
            if not wait_until(shows(row_x - 53 - 25, 250, 5)):
                sys.exit(f'FAIL: row {row + 1}: the marker did not move on')
    print(f'clicks: {clicks - lost} took effect of {clicks}')
    return 1 if lost else 0


sys.exit(main())
