"""End to end: a line typed as fast as a machine types it, a key a
millisecond, with capitals, digits and punctuation, reaches the program's
text field whole: every character once, in order. The field shows ten
characters at a time; its text is read back view by view from the window's
pixels with the glyphs of the program's own font, the caret walked along the
line with the Right key and the focus taken away for each look.

Usage: fast_typing_test.py <program> <artefact folder>
Prints one line per check and 'N passed, N failed' last; exits non-zero on a failure.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import person_typing_test as person  # noqa: E402  (the font's glyphs and the field)

# 200 characters; every printable character of a US keyboard but the space
# comes at least once.
LINE = ("THE QUICK BROWN FOX: 0123456789! AABBCCDD (\"quoted\") <a@b.c> [x]{y}|z~`^ 5+6*7=47? "
        "#1 $2 %3 &4 _under_ -dash- 'single' ;semi, /slash\\ POIUYTREWQ MNBVCXZ LKJHGFDSA 9876543210 OK.")
LINE = (LINE + " " + LINE)[:200]
FIELD_TEXT = "Text Field"
VIEW = 10  # characters the field shows whole (the tenth loses only its empty last column)


def cell(frame, masks, x, y):
    """The character drawn in the 8 x 12 cell at (x, y); its last column, which
    no glyph uses, may lie outside the field."""
    dark = frozenset((dx, dy) for dy in range(person.CELL_H) for dx in range(person.CELL_W - 1)
                     if sum(frame.pixel(x + dx, y + dy)) < 200)
    return " " if not dark else masks.get(dark)


def read_view(frame, masks, caret):
    """The characters the field shows whole with the caret at `caret`, moved
    there from the start of the line with Right: from the start the first ten;
    further on the ten before the caret, the caret at the field's right edge."""
    x, y, w, _ = person.FIELD
    text_x = x + 4  # the border and the field's margin
    scroll = 0 if caret <= VIEW else caret * person.CELL_W - (w - 4)
    first = 0 if caret <= VIEW else caret - VIEW
    return "".join(cell(frame, masks, text_x - scroll + i * person.CELL_W, y + 2) or "?"
                   for i in range(first, first + VIEW))


def run(program, masks, checks, artefacts):
    x, y, _, _ = person.FIELD
    program.click(x + 20, y + 5)
    program.xdotool("key", "--delay", "20", "End", *["BackSpace"] * len(FIELD_TEXT))
    program.xdotool("type", "--delay", "1", LINE)
    program.settle(1.0)
    # Home, then the first look with the focus gone; each later look walks
    # the caret ten characters on.
    program.xdotool("key", "--delay", "20", "Home", "Tab")
    views = [read_view(program.grab(), masks, 0)]
    for caret in range(2 * VIEW, len(LINE) + 1, VIEW):
        steps = VIEW if caret > 2 * VIEW else 2 * VIEW
        subprocess.run(["xdotool", "key", "--delay", "20", "shift+Tab"] + ["Right"] * steps + ["Tab"], check=True)
        program.settle(0.15)
        frame = program.grab()
        views.append(read_view(frame, masks, caret))
    shown = "".join(views)
    ok = shown == LINE
    checks.check("a line of %d characters typed a key a millisecond shows whole and in order" % len(LINE), ok,
                 "\n  typed %r\n  shows %r" % (LINE, shown))
    if not ok:
        frame.save_png(os.path.join(artefacts, "fast_typing_last_view.png"))


def masks_without_last_column(path):
    """Glyphs read as cell() reads the field: the last column, which the
    tenth character may lose, left out."""
    return {frozenset(p for p in mask if p[0] < person.CELL_W - 1): c for mask, c in person.glyph_masks(path).items()}


if __name__ == "__main__":
    sys.exit(person.check_program(run, masks_without_last_column))
