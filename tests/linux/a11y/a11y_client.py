#!/usr/bin/python3
# The game as a screen reader's client sees it on the accessibility bus, through Debian's pyatspi.
#
#   a11y_client.py play NAME       plays a whole game with keys alone, checking the table, every
#                                  focus the frame gives and every move's news against a model of
#                                  the rules, then reads the leader table and types NAME
#   a11y_client.py group-column    prints a column of the bottom row, not the first, whose cell
#                                  is in a group, and the cell's name
#   a11y_client.py dialogs         opens the leader window and the colour dialog from the menu and
#                                  goes through them with keys, checking every focus
#   a11y_client.py choose MENU ITEM
#                                  clicks the menu title MENU, then its item ITEM, where the bus
#                                  says they are
#   a11y_client.py frame-place     puts the keyboard's frame on the board with an arrow and prints
#                                  where the cell it focuses and the window are on the screen
#
# Keys go through xdotool to the focused window, as a keyboard's would. Every wait has a deadline;
# a failure says what was expected and what came, and the exit status is 1.
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402

import pyatspi  # noqa: E402

COLS = 30
ROWS = 20
WAIT = 30.0  # seconds for any one thing to arrive; far above what it takes on a busy machine


class Failure(Exception):
    pass


def count_of(n, one, few, many):
    tens, units = n % 100, n % 10
    word = many
    if not 11 <= tens <= 14:
        if units == 1:
            word = one
        elif 2 <= units <= 4:
            word = few
    return "%d %s" % (n, word)


def cell_name(colour, size):
    if colour is None:
        return "пусто"
    if size < 2:
        return colour + ", одиночный"
    return "%s, %s, %s" % (colour, count_of(size, "кубик", "кубика", "кубиков"),
                           count_of(size * size, "очко", "очка", "очков"))


class Board:
    """The rules as far as a player needs them: groups, removal, falling, closing columns."""

    def __init__(self, colours):
        self.cells = colours  # cells[col][row], 0-based, None for empty

    def group(self, col, row):
        colour = self.cells[col][row]
        if colour is None:
            return []
        seen = {(col, row)}
        todo = [(col, row)]
        while todo:
            c, r = todo.pop()
            for n in ((c - 1, r), (c + 1, r), (c, r - 1), (c, r + 1)):
                if 0 <= n[0] < COLS and 0 <= n[1] < ROWS and n not in seen \
                        and self.cells[n[0]][n[1]] == colour:
                    seen.add(n)
                    todo.append(n)
        return sorted(seen)

    def name(self, col, row):
        return cell_name(self.cells[col][row], len(self.group(col, row)))

    def remove(self, group):
        for c, r in group:
            self.cells[c][r] = None
        columns = []
        for c in range(COLS):
            cubes = [v for v in self.cells[c] if v is not None]
            if cubes:
                columns.append([None] * (ROWS - len(cubes)) + cubes)
        while len(columns) < COLS:
            columns.append([None] * ROWS)
        self.cells = columns

    def has_move(self):
        return any(len(self.group(c, r)) > 1 for c in range(COLS) for r in range(ROWS))


class Client:
    def __init__(self):
        self.events = []
        for kind in ("object:state-changed:focused", "object:state-changed:showing",
                     "object:announcement"):
            pyatspi.Registry.registerEventListener(self.events.append, kind)
        self.context = GLib.MainContext.default()
        # Wakes the loop up now and then, so that a deadline is seen without an event.
        GLib.timeout_add(50, lambda: True)

    def wait_for(self, what, test, deadline=WAIT):
        """Pumps events until test(event) holds for one of them; returns it."""
        end = time.monotonic() + deadline
        while True:
            while self.events:
                event = self.events.pop(0)
                try:
                    if test(event):
                        return event
                except GLib.Error:
                    pass  # an object gone meanwhile
            if time.monotonic() > end:
                raise Failure("no %s within %.0f s" % (what, deadline))
            self.context.iteration(True)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True, timeout=WAIT)


def find_game(deadline=WAIT):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "Гримзы":
                for window in app:
                    if window.getRoleName() == "frame" and window.name.startswith("Гримзы 30x20"):
                        return app, window
        time.sleep(0.1)  # the game is not on the bus yet: nothing to wait on but time
    raise Failure("the game's window never appeared on the accessibility bus")


def find(root, test):
    if test(root):
        return root
    for child in root:
        if child is not None:
            found = find(child, test)
            if found is not None:
                return found
    return None


def board_of(window):
    board = find(window, lambda o: o.getRoleName() == "table")
    if board is None:
        raise Failure("no table in the game's window")
    return board


def read_board(table):
    grid = table.queryTable()
    if (grid.nRows, grid.nColumns) != (ROWS, COLS) or table.childCount != ROWS * COLS:
        raise Failure("the board is %dx%d with %d children, not 20x30 with 600"
                      % (grid.nRows, grid.nColumns, table.childCount))
    colours = [[None] * ROWS for _ in range(COLS)]
    names = {}
    for r in range(ROWS):
        for c in range(COLS):
            cell = grid.getAccessibleAt(r, c)
            if cell.getRoleName() != "table cell":
                raise Failure("cell (%d, %d) is a %s" % (c + 1, r + 1, cell.getRoleName()))
            names[(c, r)] = cell.name
            if cell.name != "пусто":
                colours[c][r] = cell.name.split(",")[0]
            where = "столбец %d, строка %d" % (c + 1, r + 1)
            if cell.description != where:
                raise Failure("cell (%d, %d) says %r, not %r" % (c + 1, r + 1, cell.description, where))
    board = Board(colours)
    for (c, r), name in names.items():
        if name != board.name(c, r):
            raise Failure("cell (%d, %d) is named %r where the rules give %r"
                          % (c + 1, r + 1, name, board.name(c, r)))
    if len({v for column in colours for v in column}) != 5:
        raise Failure("the new board does not hold five colours by name")
    return board


def click(obj):
    """A click of the pointer, through the X server, in the middle of where the bus says obj is."""
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                    "click", "1"], check=True, timeout=WAIT)


def poll(what, test, deadline=WAIT):
    """Asks the bus again and again until test() gives something; returns it."""
    end = time.monotonic() + deadline
    while True:
        try:
            found = test()
        except GLib.Error:
            found = None  # an object gone meanwhile
        if found:
            return found
        if time.monotonic() > end:
            raise Failure("no %s within %.0f s" % (what, deadline))
        time.sleep(0.05)


def choose(window, menu, item):
    """Opens a menu of the game's menu bar by its title and clicks one of its items."""
    bar = find(window, lambda o: o.getRoleName() == "menu bar")
    if bar is None:
        raise Failure("no menu bar in the game's window")
    title = find(bar, lambda o: o.getRoleName() == "menu item" and o.name == menu)
    if title is None:
        raise Failure("no menu %r in the menu bar" % menu)
    click(title)
    entry = poll("menu %r open" % menu, lambda: find(
        title, lambda o: o.getRoleName() == "menu item" and o.name == item
        and o.getState().contains(pyatspi.STATE_SHOWING)))
    click(entry)


def cell_place(table, cell):
    index = cell.getIndexInParent()
    grid = table.queryTable()
    return grid.getColumnAtIndex(index), grid.getRowAtIndex(index)


def focused(event):
    return event.type == "object:state-changed:focused" and event.detail1 == 1


def play(player):
    app, window = find_game()
    table = board_of(window)
    board = read_board(table)
    client = Client()
    print("board read: 600 cells, named as the rules say")

    frame = (0, ROWS - 1)  # where the first arrow puts it, the pointer being away
    key("Up")
    moves = score = keys = 0

    def arrive(target):
        nonlocal keys
        event = client.wait_for("focus on cell %s" % (target,),
                                lambda e: focused(e) and e.source.getRoleName() == "table cell")
        keys += 1
        place = cell_place(table, event.source)
        expected = board.name(*target)
        if place != target or event.source.name != expected:
            raise Failure("the focus went to %s named %r; expected %s named %r"
                          % (place, event.source.name, target, expected))
        if not event.source.getState().contains(pyatspi.STATE_FOCUSED):
            raise Failure("the focused cell %s does not say it is focused" % (place,))

    arrive(frame)
    while board.has_move():
        # The nearest cell of any group, as a player would look around the frame first.
        targets = [(abs(c - frame[0]) + abs(r - frame[1]), c, r)
                   for c in range(COLS) for r in range(ROWS) if len(board.group(c, r)) > 1]
        _, c, r = min(targets)
        while frame != (c, r):
            if frame[0] != c:
                step = (1, 0) if c > frame[0] else (-1, 0)
                key("Right" if step[0] > 0 else "Left")
            else:
                step = (0, 1) if r > frame[1] else (0, -1)
                key("Down" if step[1] > 0 else "Up")
            frame = (frame[0] + step[0], frame[1] + step[1])
            arrive(frame)
        group = board.group(*frame)
        points = len(group) ** 2
        score += points
        board.remove(group)
        moves += 1
        key("Return")
        if not board.has_move():
            break
        news = "Ход принёс %s, счёт %d. Под рамкой теперь: %s." % (
            count_of(points, "очко", "очка", "очков"), score, board.name(*frame))

        def is_news(e):
            if e.type == "object:announcement":
                return str(e.any_data) == news
            return (e.type == "object:state-changed:showing" and e.detail1 == 1
                    and e.source.getRoleName() == "notification" and e.source.name == news)
        client.wait_for("news %r after move %d" % (news, moves), is_news)
        caption = "Гримзы 30x20 (Очки:%d)" % score
        if window.name != caption:
            raise Failure("after move %d the window is named %r, not %r" % (moves, window.name, caption))
        cell = table.queryTable().getAccessibleAt(frame[1], frame[0])
        if cell.name != board.name(*frame):
            raise Failure("after move %d the frame's cell is named %r, not %r"
                          % (moves, cell.name, board.name(*frame)))
    print("game over after %d moves and %d arrows, %d points" % (moves, keys, score))

    # The leader table takes the score at row 1, as the table started empty, and its name box
    # takes the focus.
    event = client.wait_for("focus on the leader window's name box",
                            lambda e: focused(e) and e.source.getRoleName() == "text")
    box = event.source
    dialog = box.parent
    description = "Новый рекорд: 1 место, %s. Введите имя и нажмите Enter" % count_of(
        score, "очко", "очка", "очков")
    if (box.name, box.description) != ("Имя", description) or dialog.name != "Таблица лидеров" \
            or dialog.getRoleName() != "dialog":
        raise Failure("the focus went to %r (%r) in %s %r" % (box.name, box.description,
                                                              dialog.getRoleName(), dialog.name))
    if "EditableText" not in pyatspi.listInterfaces(box):
        raise Failure("the name box is not editable text")
    rows = find(dialog, lambda o: o.getRoleName() == "list")
    read = [row.name for row in rows]
    expected = ["1 место: пусто, %s" % count_of(score, "очко", "очка", "очков")] + \
        ["%d место: пусто, 0 очков" % n for n in range(2, 11)]
    if read != expected:
        raise Failure("the leader table reads %r, not %r" % (read, expected))
    print("leader table: " + "; ".join(read[:2]))
    subprocess.run(["xdotool", "type", player], check=True, timeout=WAIT)
    text = box.queryText()
    end = time.monotonic() + WAIT
    while text.getText(0, -1) != player:
        if time.monotonic() > end:
            raise Failure("the name box holds %r, not %r" % (text.getText(0, -1), player))
        client.context.iteration(True)
    key("Return")  # the leader table goes to its file, which the caller reads
    print("name typed: " + player)


def dialogs():
    app, window = find_game()
    client = Client()
    pyatspi.Registry.registerEventListener(client.events.append, "window:activate")

    # By the role itself: its name changes between releases ("push button", then "button").
    def arrive(role, name, where):
        event = client.wait_for("focus on a %s %r" % (pyatspi.Atspi.role_get_name(role), name),
                                lambda e: focused(e) and e.source.getRole() == role)
        source = event.source
        if source.name != name:
            raise Failure("the focus went to %s %r, not %r" % (source.getRoleName(), source.name, name))
        if not source.getState().contains(pyatspi.STATE_FOCUSED):
            raise Failure("the focused %r does not say it is focused" % name)
        dialog = source
        while dialog is not None and dialog.getRoleName() != "dialog":
            dialog = dialog.parent
        if dialog is None or dialog.name != where:
            raise Failure("%r is not in the dialog %r" % (name, where))
        # Where a magnifier would go: inside the dialog.
        inner = source.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        outer = dialog.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if not (outer.x <= inner.x and inner.x + inner.width <= outer.x + outer.width
                and outer.y <= inner.y and inner.y + inner.height <= outer.y + outer.height):
            raise Failure("%r at %s lies outside its dialog at %s" % (
                name, (inner.x, inner.y, inner.width, inner.height),
                (outer.x, outer.y, outer.width, outer.height)))
        print("  %s: %s" % (source.getRoleName(), name))

    def back_to_the_game():
        client.wait_for("the game's window active again",
                        lambda e: e.type == "window:activate" and e.source.name == window.name)

    # The leader window from the menu: the table has the keyboard, on the first row.
    print("leader table:")
    choose(window, "Игра", "Таблица лидеров...")
    leaders = "Таблица лидеров"
    arrive(pyatspi.ROLE_LIST_ITEM, "1 место: пусто, 0 очков", leaders)
    for key_name, row in (("Down", 2), ("Down", 3), ("Up", 2), ("End", 10), ("Home", 1)):
        key(key_name)
        arrive(pyatspi.ROLE_LIST_ITEM, "%d место: пусто, 0 очков" % row, leaders)
    key("Return")
    back_to_the_game()

    # The colour dialog from the menu: the first swatch has the keyboard.
    print("colour dialog:")
    choose(window, "Настройка", "Цвет кубиков и фона...")
    colours = "Установка цветов"
    arrive(pyatspi.ROLE_PUSH_BUTTON, "Цвет фона: чёрный", colours)
    for key_name, name in (("Tab", "Цвет кубика № 1: зелёный"), ("Down", "Цвет кубика № 2: фиолетовый"),
                           ("Down", "Цвет кубика № 3: красный"), ("Tab", "Цвет кубика № 4: бирюзовый"),
                           ("Tab", "Цвет кубика № 5: синий"), ("Tab", "Цвета по умолчанию"), ("Tab", "Ok"),
                           ("Tab", "Отмена"), ("shift+Tab", "Ok"), ("Right", "Отмена"),
                           ("Tab", "Цвет фона: чёрный"), ("Up", None), ("shift+Tab", "Отмена")):
        key(key_name)
        if name is not None:
            arrive(pyatspi.ROLE_PUSH_BUTTON, name, colours)
    key("Escape")
    back_to_the_game()


def frame_place():
    app, window = find_game()
    table = board_of(window)
    client = Client()
    key("Up")
    event = client.wait_for("focus on a cell",
                            lambda e: focused(e) and e.source.getRoleName() == "table cell")
    col, row = cell_place(table, event.source)
    for obj in (event.source, window):
        box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print("%d %d %d %d" % (box.x, box.y, box.width, box.height))
    print("%d %d" % (col + 1, row + 1))


def group_column():
    app, window = find_game()
    grid = board_of(window).queryTable()
    colours = [[None] * ROWS for _ in range(COLS)]
    for c in range(COLS):
        for r in range(ROWS):
            name = grid.getAccessibleAt(r, c).name
            colours[c][r] = None if name == "пусто" else name.split(",")[0]
    board = Board(colours)
    # From the second column on: the first arrow onto column 1 has Orca read the whole row.
    for c in range(1, COLS):
        if len(board.group(c, ROWS - 1)) > 1:
            print("%d %s" % (c + 1, board.name(c, ROWS - 1)))
            return
    raise Failure("no group touches the bottom row")


def main():
    try:
        if sys.argv[1:2] == ["play"] and len(sys.argv) == 3:
            play(sys.argv[2])
        elif sys.argv[1:] == ["group-column"]:
            group_column()
        elif sys.argv[1:] == ["dialogs"]:
            dialogs()
        elif sys.argv[1:2] == ["choose"] and len(sys.argv) == 4:
            choose(find_game()[1], sys.argv[2], sys.argv[3])
        elif sys.argv[1:] == ["frame-place"]:
            frame_place()
        else:
            print(__doc__ if __doc__ else "usage: a11y_client.py play NAME | group-column | dialogs | "
                  "choose MENU ITEM | frame-place")
            return 2
    except Failure as failure:
        print("FAILED: %s" % failure, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
