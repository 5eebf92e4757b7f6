"""The game's web page in a real browser: Debian's chromium, headless, from a static server
on 127.0.0.1. The page's pictures are compared with the desktop game's own (vardeks-script's
presented screen), so a difference names its pixel.

  VARDEKS_WEB_PAGE=build/web VARDEKS_SCRIPT=build/src/app/vardeks-script \\
      /usr/bin/python3 tests/web/browser_test.py [BrowserTest.test_name]
"""

import base64
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_session as ps  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

PAGE = os.path.abspath(os.environ.get('VARDEKS_WEB_PAGE', 'build/web'))
SCRIPT = os.path.abspath(os.environ.get('VARDEKS_SCRIPT', 'build/src/app/vardeks-script'))
GAME = os.path.abspath(os.environ.get('VARDEKS_GAME', 'build/src/app/vardeks'))
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'replays', 'fixtures')
SEED = 7
KEY_NAMES = {'Right': Keys.ARROW_RIGHT, 'Left': Keys.ARROW_LEFT, 'Up': Keys.ARROW_UP,
             'Down': Keys.ARROW_DOWN}
# The Beginner field in the 640 x 480 mode: where its cells start and how large they are.
FIELD_X, FIELD_Y, CELL = 253, 193, 16
FIELD_BOX = (FIELD_X, FIELD_Y, 8 * CELL, 8 * CELL)


def cell_centre(cell):
    """The picture's pixel at the centre of a field cell (column, row) from 1."""
    return FIELD_X + (cell[0] - 1) * CELL + CELL // 2, FIELD_Y + (cell[1] - 1) * CELL + CELL // 2


def beginner_bombs(seed):
    """The bombs of the seeded Beginner field, as (column, row) from 1, from the desktop game."""
    out = subprocess.run([SCRIPT, '--seed', str(seed), '-'], input='key Enter\ndump board\n',
                         capture_output=True, text=True, check=False, timeout=30).stdout
    rows = [line.split() for line in out.splitlines()[:8]]
    return {(c + 1, r + 1) for r, row in enumerate(rows) for c, word in enumerate(row)
            if int(word, 16) & 0x8000}


def winning_moves(bombs, start=(5, 5)):
    """Keys that uncover every cell without a bomb, from the cursor's first cell."""
    col, row = start
    moves = []
    for r in range(1, 9):
        for c in range(1, 9):
            if (c, r) in bombs:
                continue
            moves += ['Right'] * max(0, c - col) + ['Left'] * max(0, col - c)
            moves += ['Down'] * max(0, r - row) + ['Up'] * max(0, row - r)
            col, row = c, r
            moves.append('a')
    return moves


def records_entries(data):
    """Every (table, rank, name, time) of a records file's bytes with a time set."""
    found = []
    for t in range(1, 17):
        for r in range(1, 11):
            at = 120 * t + 12 * r - 12
            entry = data[at:at + 12]
            if len(entry) < 12:
                continue
            name = entry[:10].rstrip(b'\0 ').decode('latin-1')
            (seconds,) = struct.unpack('<h', entry[10:12])
            if name:
                found.append((t, r, name, seconds))
    return found


def records_file(settings, tables):
    """A records file's bytes: the settings, and for each table t given its (name, time)
    entries from rank 1; the other ranks empty (no name, 10000 s)."""
    data = bytearray(2040)
    data[0:12] = struct.pack('<6h', *settings)
    for t in range(1, 17):
        entries = tables.get(t, [])
        for r in range(1, 11):
            name, seconds = entries[r - 1] if r <= len(entries) else ('', 10000)
            at = 120 * t + 12 * r - 12
            padded = name.encode('latin-1').ljust(10, b' ') if name else bytes(10)
            data[at:at + 12] = padded + struct.pack('<h', seconds)
    return bytes(data)


def read_download(folder, name='vardeks.rec'):
    """The file downloaded into the folder, once it is there whole."""
    path = os.path.join(folder, name)
    end = time.monotonic() + 10
    while not os.path.exists(path) and time.monotonic() < end:
        time.sleep(0.1)
    with open(path, 'rb') as f:
        return f.read()


def stored_replays(driver):
    """The replays the page keeps in the browser's storage, by name, as bytes."""
    kept = driver.execute_script('''
        const found = {};
        for (let i = 0; i < localStorage.length; ++i) {
          const key = localStorage.key(i);
          if (key.includes('/replays/')) found[key] = localStorage.getItem(key);
        }
        return found;''')
    return {key: text.encode('latin-1') for key, text in kept.items()}


def frame_fingerprint(width, rgb):
    """The fingerprint vardeks-script --replay prints of a screen: FNV-1a over its 0xRRGGBB
    pixels, a word at a time."""
    value = 0xcbf29ce484222325
    for at in range(0, width and len(rgb), 3):
        value ^= (rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2]
        value = (value * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return value


def settings_of(data):
    return struct.unpack('<6h', data[:12])


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = ps.static_server(PAGE)
        cls.url = cls.server.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def setUp(self):
        self.driver = ps.start_browser()

    def tearDown(self):
        ps.stop_browser(self.driver)

    def keys(self, *keys):
        ps.send_keys(self.driver, *[KEY_NAMES.get(k, k) for k in keys])

    def wait_quiet(self):
        """Until the game has drawn what the last input asked for and waits again."""
        ps.wait_for(self.driver, 'return vardeksPage.wake !== null && !vardeksPage.events.length',
                    what='the game waiting')
        time.sleep(0.15)
        ps.wait_for(self.driver, 'return vardeksPage.wake !== null', what='the game waiting')

    def assert_picture(self, script, box=None, seed=None):
        width, height, desktop = ps.desktop_picture(SCRIPT, script, seed)
        w, h, page = ps.canvas_pixels(self.driver)
        self.assertEqual((w, h), (width, height), 'canvas size')
        where = ps.first_difference(page, desktop, width, box)
        if where:
            x, y = where
            at = (y * width + x) * 3
            self.fail('canvas differs from the desktop picture at (%d, %d): page %s, desktop %s'
                      % (x, y, tuple(page[at:at + 3]), tuple(desktop[at:at + 3])))

    def allow_downloads(self):
        """The folder where the browser saves what the page downloads."""
        folder = os.path.join(self.driver.vardeks_profile, 'downloads')
        os.makedirs(folder)
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                    {'behavior': 'allow', 'downloadPath': folder})
        return folder

    def open_and_win_beginner(self, name):
        """A seeded page whose Beginner game is won and named, back at the level menu."""
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        self.wait_quiet()
        self.win_beginner(name)
        self.keys(Keys.ENTER)
        self.wait_quiet()

    def win_beginner(self, name):
        self.keys(Keys.ENTER)
        self.wait_quiet()
        self.keys(*winning_moves(beginner_bombs(SEED)))
        self.keys(Keys.ENTER)  # the won field stays until a key
        self.wait_quiet()
        self.keys(*name, Keys.ENTER)
        self.wait_quiet()

    def show_file_control(self, name):
        control = self.driver.find_element('id', name)
        self.driver.execute_script("arguments[0].style.display = 'block'", control)
        return control

    def test_won_game_leaves_its_replay_and_download_gives_it(self):
        folder = self.allow_downloads()
        ps.open_game(self.driver, self.url, '?seed=%d&keep-replays' % SEED)
        self.wait_quiet()
        self.win_beginner('Ada')
        self.keys(Keys.ENTER)
        self.wait_quiet()
        kept = stored_replays(self.driver)
        last = kept.pop('vardeks-seeded/replays/last-game.replay')
        self.assertEqual(len(kept), 1, 'one time in the hall of fame: %s' % sorted(kept))
        key, text = kept.popitem()
        name = key.split('/')[-1]
        self.assertRegex(name, r'^beginner-trebolundavia-\d{4}s-ADA-\d{8}-\d{6}\.replay$')
        self.assertEqual(text, last)
        # Replays, then each Download replay by the keyboard: the files as they are kept.
        self.driver.find_element('id', 'replays-button').send_keys(Keys.ENTER)
        focused = self.driver.execute_script('return document.activeElement.textContent')
        self.assertEqual(focused, 'Download replay', 'the panel opens on its first control')
        for file, expected in (('last-game.replay', last), (name, text)):
            self.driver.find_element(
                'css selector', '#replay-list button[data-replay="%s"]' % file).send_keys(
                Keys.ENTER)
            self.assertEqual(read_download(folder, file), expected, file)
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.assertEqual(self.driver.execute_script('return document.activeElement.id'), 'game')
        # The desktop game checks the page's replay as one of its own.
        verify = subprocess.run([GAME, '--verify', name], cwd=folder, capture_output=True,
                                text=True, timeout=60, check=False)
        self.assertEqual(verify.returncode, 0, verify.stdout + verify.stderr)
        self.assertRegex(verify.stdout, r': reproduced: won in \d+ s as ADA\n$')
        # Watch, on a kept one: the page starts again and plays it.
        self.driver.find_element('id', 'replays-button').click()
        self.driver.execute_script('window.before = true')
        self.driver.find_elements(
            'css selector', '#replay-list button[data-replay="%s"]' % name)[1].send_keys(
            Keys.ENTER)
        ps.wait_for(self.driver, 'return !window.before && window.vardeksPage && '
                    'vardeksPage.firstFrame > 0', what='the page watching the replay')
        self.assertEqual(self.driver.execute_script('return vardeksPage.toWatch'),
                         text.decode('latin-1'))
        self.assertIn('Watching a replay',
                      self.driver.find_element('id', 'message').text)

    def test_replay_file_opened_plays_back_to_the_same_final_screen(self):
        fixture = os.path.abspath(os.path.join(FIXTURES, 'won.replay'))
        screens = subprocess.run([SCRIPT, '--replay', fixture], capture_output=True, text=True,
                                 timeout=60, check=True).stdout
        last_frame = int(re.findall(r'frame ([0-9A-F]{16})', screens)[-1], 16)
        ps.open_game(self.driver, self.url)
        self.wait_quiet()
        self.driver.execute_script('window.before = true')
        self.show_file_control('replay-file').send_keys(fixture)
        # The page starts again to play it, at its pace, and twice as fast after a '+'.
        ps.wait_for(self.driver, 'return !window.before && window.vardeksPage && '
                    'vardeksPage.watching && vardeksPage.firstFrame > 0', timeout=20,
                    what='the page watching the replay')
        started = time.monotonic()
        records = ps.stored_records(self.driver)
        self.keys('+')
        end = started + 30
        while True:
            width, _, rgb = ps.canvas_pixels(self.driver)
            if frame_fingerprint(width, rgb) == last_frame:
                break
            self.assertLess(time.monotonic(), end, 'the last screen of the replay not reached')
            time.sleep(0.3)
        # Its last input, the key that left the hall of fame, came 5 s after the set-up; the
        # screen stays after it until a key.
        time.sleep(max(0.0, started + 5.5 - time.monotonic()))
        self.assertEqual(frame_fingerprint(*ps.canvas_pixels(self.driver)[::2]), last_frame)
        self.assertEqual(self.driver.find_element('id', 'ended').value_of_css_property('display'),
                         'none', 'the last screen stays until a key')
        self.keys(Keys.ENTER)
        ps.wait_for(self.driver, "return document.getElementById('ended').style.display == 'flex'")
        self.assertEqual(self.driver.find_element('id', 'ended-text').text,
                         'The replay has ended.')
        self.assertEqual(stored_replays(self.driver), {}, 'watching keeps no replay')
        self.assertEqual(ps.stored_records(self.driver), records, 'nor writes the records')

    def test_seeded_page_keeps_no_replays(self):
        self.open_and_win_beginner('Ada')
        self.assertEqual(stored_replays(self.driver), {})
        self.driver.find_element('id', 'replays-button').click()
        self.assertEqual(self.driver.find_element('id', 'replay-list').text,
                         'A page with a test seed keeps no replays.')

    def test_replays_past_the_room_are_not_kept_and_said(self):
        # The room nearly filled by replays kept before: nothing of this game's fits.
        filler = 'vardeks-seeded/replays/expert-trebolundavia-0100s-ZED-20270101-000000.replay'
        ps.open_game(self.driver, self.url, '?seed=%d&keep-replays' % SEED)
        self.driver.execute_script('localStorage.setItem(arguments[0], "x".repeat(arguments[1]))',
                                   filler, 2 * 1024 * 1024 - 100)
        self.wait_quiet()
        self.win_beginner('Ada')
        self.keys(Keys.ENTER)
        self.wait_quiet()
        self.assertEqual(list(stored_replays(self.driver)), [filler], 'nothing removed or added')
        self.assertIn("room for replays (2 MB) is full: the last game's replay is not kept",
                      self.driver.find_element('id', 'message').text)
        # The game plays on: its time is in the records.
        self.keys(Keys.ARROW_UP, Keys.ENTER)
        ps.wait_for(self.driver, "return document.getElementById('ended').style.display == 'flex'")
        self.assertEqual([e[2] for e in records_entries(ps.stored_records(self.driver))], ['ADA'])

    def test_replay_of_a_time_that_left_every_table_is_removed_at_the_exit(self):
        with open(os.path.join(FIXTURES, 'won.replay'), 'rb') as f:
            won = f.read().decode('latin-1')  # Beginner, won in 2 s as JOE
        prefix = 'vardeks-seeded/replays/'
        left = prefix + 'beginner-trebolundavia-0002s-JOE-20270102-075212.replay'
        other = prefix + 'notes.replay'
        ps.open_game(self.driver, self.url, '?seed=%d&keep-replays' % SEED)
        # Ten better times stand in the Beginner table: JOE's 2 s can no longer enter it.
        full = records_file((8, 8, 10, 1, -1, 0), {1: [('ANN', 1)] * 10})
        self.driver.execute_script('''
            localStorage.setItem(arguments[0], arguments[1]);
            localStorage.setItem(arguments[2], 'no replay of this game');
            localStorage.setItem(arguments[3], arguments[4]);''', left, won, other,
                                   ps.SEEDED_RECORDS, base64.b64encode(full).decode())
        self.driver.refresh()
        ps.wait_for(self.driver, 'return window.vardeksPage && vardeksPage.firstFrame > 0')
        self.wait_quiet()
        self.keys(Keys.ARROW_UP, Keys.ENTER)  # "Exit"
        ps.wait_for(self.driver, "return document.getElementById('ended').style.display == 'flex'")
        self.assertEqual(list(stored_replays(self.driver)), [other],
                         'the time that left goes; a file that is no replay stays')

    def test_level_menu_text_and_colours(self):
        ps.open_game(self.driver, self.url)
        self.wait_quiet()
        # The same pixels as the desktop game's text screen: every character and colour.
        self.assert_picture('')
        w, h, page = ps.canvas_pixels(self.driver)
        colours = {page[i:i + 3] for i in range(0, len(page), 3)}
        self.assertEqual((w, h), (720, 400))
        self.assertIn(bytes((255, 255, 255)), colours, 'the selected item in bright white')
        self.assertIn(bytes((170, 170, 170)), colours, 'the other items in grey')

    def test_seeded_beginner_won_by_keys_and_named(self):
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        self.wait_quiet()
        self.keys(Keys.ENTER)
        self.wait_quiet()
        # The seeded field is the desktop game's with the same seed, cell for cell.
        self.assert_picture('key Enter', FIELD_BOX, SEED)
        self.keys(*winning_moves(beginner_bombs(SEED)))
        self.wait_quiet()
        self.assert_picture('key Enter\n' + ''.join(
            'key %s\n' % k for k in winning_moves(beginner_bombs(SEED))), FIELD_BOX, SEED)
        self.keys(Keys.ENTER)
        self.wait_quiet()
        self.keys('A', 'd', 'a', Keys.ENTER)
        self.wait_quiet()
        # The hall of fame of the Beginner level, with the name typed, as the desktop shows it
        # (the time aside, which is the real one here).
        moves = ''.join('key %s\n' % k for k in winning_moves(beginner_bombs(SEED)))
        self.assert_picture('key Enter\n' + moves + 'key Enter\ntype Ada\nkey Enter\n',
                            (0, 0, 720, 100), SEED)
        self.keys(Keys.ENTER)
        self.wait_quiet()
        self.keys(Keys.ARROW_UP, Keys.ENTER)  # "Exit"
        ps.wait_for(self.driver, "return document.getElementById('ended').style.display == 'flex'",
                    what='the page to play again')
        names = [e[2] for e in records_entries(ps.stored_records(self.driver))]
        self.assertEqual(names, ['ADA'])

    def test_reload_keeps_settings_and_time(self):
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        self.wait_quiet()
        self.win_beginner('Ada')
        self.keys(Keys.ENTER)  # the hall of fame, back to the menu
        self.wait_quiet()
        self.keys(Keys.ARROW_DOWN, Keys.ENTER)  # an Intermediate game, left unwon by the reload
        self.wait_quiet()
        self.driver.refresh()
        ps.wait_for(self.driver, 'return window.vardeksPage && vardeksPage.firstFrame > 0')
        data = ps.stored_records(self.driver)
        self.assertEqual(len(data), 2040)
        self.assertEqual(settings_of(data), (16, 16, 40, 2, -1, 0), 'the settings saved')
        entries = records_entries(data)
        self.assertEqual([(e[1], e[2]) for e in entries], [(1, 'ADA')])
        self.assertGreaterEqual(entries[0][3], 0)
        # The new page's menu stands on the level chosen last.
        self.wait_quiet()
        self.assert_picture('key Down\nkey Enter\nkey Esc\n')

    def test_closed_tab_keeps_settings_and_time(self):
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        first = self.driver.current_window_handle
        self.wait_quiet()
        self.driver.switch_to.new_window('tab')
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        self.wait_quiet()
        self.win_beginner('Ada')
        self.keys(Keys.ENTER)
        self.wait_quiet()
        self.keys(Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ENTER)  # an Expert game, left unwon
        self.wait_quiet()
        self.driver.close()
        self.driver.switch_to.window(first)
        data = ps.wait_for(self.driver, "var d = localStorage.getItem('%s');"
                           "return d && atob(d).charCodeAt(6) == 3 && d" % ps.SEEDED_RECORDS,
                           what='the closed tab\'s save')
        data = ps.base64.b64decode(data)
        self.assertEqual(settings_of(data), (30, 16, 100, 3, -1, 0))
        self.assertEqual([(e[1], e[2]) for e in records_entries(data)], [(1, 'ADA')])

    def test_seeded_page_leaves_the_players_file(self):
        ps.open_game(self.driver, self.url)
        self.wait_quiet()
        self.keys(Keys.ARROW_DOWN, Keys.ENTER, Keys.ESCAPE)  # Intermediate, then the menu
        self.wait_quiet()
        self.keys(Keys.ARROW_UP, Keys.ARROW_UP, Keys.ENTER)  # "Exit": the level saved
        ps.wait_for(self.driver, "return document.getElementById('ended').style.display == 'flex'")
        players = ps.stored_records(self.driver, ps.PLAYER_RECORDS)
        self.assertEqual(settings_of(players)[3], 2, 'the player\'s level saved')
        # A seeded page starts from a file of its own, new, and its time and settings stay
        # there.
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        self.wait_quiet()
        self.assert_picture('')
        self.win_beginner('Ada')
        self.keys(Keys.ENTER)
        self.wait_quiet()
        self.keys(Keys.ARROW_UP, Keys.ENTER)
        ps.wait_for(self.driver, "return document.getElementById('ended').style.display == 'flex'")
        self.assertEqual(ps.stored_records(self.driver, ps.PLAYER_RECORDS), players,
                         'the player\'s file changed')
        seeded = ps.stored_records(self.driver, ps.SEEDED_RECORDS)
        self.assertEqual([e[2] for e in records_entries(seeded)], ['ADA'])
        self.assertEqual(settings_of(seeded)[3], 1)

    def test_two_tabs_merge(self):
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        first = self.driver.current_window_handle
        self.wait_quiet()
        self.driver.switch_to.new_window('tab')
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        second = self.driver.current_window_handle
        self.wait_quiet()
        self.win_beginner('Bob')
        self.driver.switch_to.window(first)
        self.win_beginner('Ada')
        for handle in (first, second):
            self.driver.switch_to.window(handle)
            self.keys(Keys.ENTER)
            self.wait_quiet()
            self.keys(Keys.ARROW_UP, Keys.ENTER)
            ps.wait_for(self.driver,
                        "return document.getElementById('ended').style.display == 'flex'")
        names = sorted(e[2] for e in records_entries(ps.stored_records(self.driver)))
        self.assertEqual(names, ['ADA', 'BOB'])

    def test_exit_waits_for_another_tab_holding_the_file(self):
        ps.open_game(self.driver, self.url)
        self.wait_quiet()
        # Another copy holds the file: the exit waits, and saves once it is let go.
        self.driver.execute_script('''
            navigator.locks.request('vardeks.rec', {mode: 'exclusive'},
                () => new Promise(r => { window.letGo = r; }));''')
        self.keys(Keys.ARROW_UP, Keys.ENTER)
        time.sleep(1.0)
        ended = "return document.getElementById('ended').style.display == 'flex'"
        self.assertFalse(self.driver.execute_script(ended), 'saved while the file was held')
        self.driver.execute_script('window.letGo()')
        self.keys(Keys.SPACE)  # a key brings the next try forward
        ps.wait_for(self.driver, ended, timeout=10, what='the exit after the file was let go')
        self.assertEqual(len(ps.stored_records(self.driver)), 2040)

    def start_beginner(self):
        """A seeded Beginner game; its first cell without a bomb, and its first bomb."""
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        return self.start_beginner_here()

    def start_beginner_here(self):
        """The same on the seeded page open now."""
        self.wait_quiet()
        self.keys(Keys.ENTER)
        self.wait_quiet()
        bombs = beginner_bombs(SEED)
        safe = next((c, r) for r in range(1, 9) for c in range(1, 9) if (c, r) not in bombs)
        return safe, sorted(bombs)[0]

    def test_mouse_click_uncovers_a_cell(self):
        safe, _ = self.start_beginner()
        x, y = cell_centre(safe)
        canvas = self.driver.find_element('id', 'screen')
        scale = canvas.size['width'] / 640.0
        # The CSS pixel whose centre lies in the picture's pixel, from the canvas's centre.
        ActionChains(self.driver).move_to_element_with_offset(
            canvas, math.floor((x + 0.5) * scale - canvas.size['width'] / 2),
            math.floor((y + 0.5) * scale - canvas.size['height'] / 2)).click().perform()
        self.wait_quiet()
        self.assert_picture('key Enter\nmouse %d %d 1\nmouse %d %d 0\n' % (x, y, x, y),
                            FIELD_BOX, SEED)
        w, h, before = ps.desktop_picture(SCRIPT, 'key Enter', SEED)
        self.assertIsNotNone(ps.first_difference(ps.canvas_pixels(self.driver)[2], before, w,
                                                 FIELD_BOX),
                             'the click changed nothing on the field')

    def test_touch_tap_uncovers_and_long_press_marks(self):
        safe, bomb = self.start_beginner()

        def touch_at(cell, hold):
            x, y = cell_centre(cell)
            box = self.driver.execute_script(
                "var r = document.getElementById('screen').getBoundingClientRect();"
                "return [r.left, r.top, r.width, r.height];")
            # Whole CSS pixels, as a finger is reported, whose centre lies inside the
            # picture's pixel.
            point = {'x': int(box[0] + (x + 0.5) * box[2] / 640),
                     'y': int(box[1] + (y + 0.5) * box[3] / 480)}
            self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                        {'type': 'touchStart', 'touchPoints': [point]})
            time.sleep(hold)
            self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                        {'type': 'touchEnd', 'touchPoints': []})
            self.wait_quiet()
            return x, y

        sx, sy = touch_at(safe, 0.05)  # a tap: the left button
        bx, by = touch_at(bomb, 0.8)   # a long press: the right button, a mark
        # A finger first moves the pointer to where it touches, then presses.
        self.assert_picture('key Enter\n' + ''.join(
            'mouse %d %d 0\nmouse %d %d %d\nmouse %d %d 0\n' % (x, y, x, y, b, x, y)
            for x, y, b in ((sx, sy, 1), (bx, by, 2))), FIELD_BOX, SEED)

    def test_name_typed_on_a_touch_screen(self):
        safe, _ = self.start_beginner()
        self.keys(*winning_moves(beginner_bombs(SEED)))
        self.keys(Keys.ENTER)
        self.wait_quiet()
        # At the name prompt a tap brings up the screen's keyboard, whose characters come as
        # the input of the page's hidden field.
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                    {'type': 'touchStart', 'touchPoints': [{'x': 50, 'y': 50}]})
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                    {'type': 'touchEnd', 'touchPoints': []})
        self.assertEqual(self.driver.execute_script('return document.activeElement.id'),
                         'typing')
        self.driver.execute_cdp_cmd('Input.insertText', {'text': 'Zoë'})
        self.keys(Keys.ENTER)
        self.wait_quiet()
        self.keys(Keys.ENTER)
        self.wait_quiet()
        self.assertEqual(self.driver.execute_script('return document.activeElement.id'), 'game')
        self.keys(Keys.ARROW_UP, Keys.ENTER)
        ps.wait_for(self.driver, "return document.getElementById('ended').style.display == 'flex'")
        # The name in code page 437, where the game makes capitals of the ASCII letters only:
        # 'ë' is 137.
        self.assertEqual([e[2] for e in records_entries(ps.stored_records(self.driver))],
                         ['ZO\x89'])

    def accessible_names(self):
        """(role, name) of every node of Chromium's accessibility tree that has a name."""
        nodes = self.driver.execute_cdp_cmd('Accessibility.getFullAXTree', {})['nodes']
        return [(n['role']['value'], n['name']['value']) for n in nodes
                if n.get('name', {}).get('value')]

    def news(self):
        return self.driver.execute_script(
            "return document.getElementById('screen-news').textContent")

    def test_screen_text_in_the_accessibility_tree(self):
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        self.wait_quiet()
        names = self.accessible_names()
        texts = [name for role, name in names if role == 'StaticText']
        for item in ('Beginner', 'Intermediate', 'Expert', 'Professional', 'Custom',
                     'Options...', 'Exit'):
            self.assertIn(item, texts, 'the level menu\'s words')
        self.assertIn(('application', 'vardeks'), names)
        self.assertIn(('image', 'The game\'s screen'), names)
        self.assertNotIn('Your name', [name for _, name in names], 'no name is asked')
        live = self.driver.execute_script(
            "return document.getElementById('screen-news').getAttribute('aria-live')")
        self.assertEqual(live, 'polite')
        self.assertEqual(self.news(), 'Beginner')
        self.keys(Keys.ARROW_DOWN)
        self.wait_quiet()
        self.assertEqual(self.news(), 'Intermediate', 'the item chosen is said')
        current = self.driver.execute_script(
            "return document.querySelector('#screen-text [aria-current]').textContent.trim()")
        self.assertEqual(current, 'Intermediate')
        self.keys(Keys.ARROW_UP, Keys.ENTER)
        self.wait_quiet()
        # The game's status line, the bombs left and the clock, and the current cell.
        self.assertEqual(self.news(), '10 0\nColumn 5, row 5: covered')
        self.assertIn('10 0', [name for role, name in self.accessible_names()
                               if role == 'StaticText'])
        self.keys('d')  # a mark: one bomb fewer left
        self.wait_quiet()
        self.assertEqual(self.news(), '9 0\nColumn 5, row 5: marked')
        self.keys(Keys.ARROW_LEFT)
        self.wait_quiet()
        self.assertEqual(self.news(), 'Column 4, row 5: covered', 'the cell moved to')
        self.assertIn('Column 4, row 5: covered', [name for role, name in self.accessible_names()
                                                   if role == 'StaticText'])
        self.keys(Keys.ARROW_RIGHT, 'd', *winning_moves(beginner_bombs(SEED)))
        self.keys(Keys.ENTER)
        self.wait_quiet()
        self.assertIn(('textbox', 'Your name'), self.accessible_names(), 'the name asked')

    def test_tab_reaches_every_control(self):
        folder = self.allow_downloads()
        ps.open_game(self.driver, self.url)
        self.wait_quiet()
        focused = 'return document.activeElement.id'
        self.assertEqual(self.driver.execute_script(focused), 'game', 'the game at load')
        order = ['fullscreen', 'download', 'upload-button', 'replays-button']
        for control in order:
            self.keys(Keys.TAB)
            self.assertEqual(self.driver.execute_script(focused), control)
            outline = self.driver.execute_script(
                'return getComputedStyle(document.activeElement).outlineStyle')
            self.assertNotEqual(outline, 'none', '%s shows no focus' % control)
        for control in reversed(['game'] + order[:-1]):
            ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(
                Keys.SHIFT).perform()
            self.assertEqual(self.driver.execute_script(focused), control)
        self.assertNotEqual(self.driver.execute_script(
            'return getComputedStyle(document.activeElement).outlineStyle'), 'none')
        # The game went on without the keys: its menu is as it was.
        self.wait_quiet()
        self.assert_picture('')
        # Each control by Enter or Space.
        self.keys(Keys.TAB, Keys.TAB)
        self.keys(Keys.ENTER)
        self.assertEqual(len(read_download(folder)), 2040, 'Download by Enter')
        self.assertEqual(self.driver.execute_script(focused), 'game', 'the game again, to play')
        self.driver.execute_script("""
            window.chosen = 0;
            document.getElementById('upload').addEventListener('click', (e) => {
              window.chosen++;
              e.preventDefault();
            });""")
        self.keys(Keys.TAB, Keys.TAB, Keys.TAB, Keys.SPACE)
        self.assertEqual(self.driver.execute_script('return window.chosen'), 1,
                         'Upload by Space opens the file chooser')
        # Past the last control the browser's own bar may take the focus, then the game.
        seen = []
        for _ in range(3):
            self.keys(Keys.TAB)
            seen.append(self.driver.execute_script(focused))
        self.assertIn('game', seen, 'past the last control the game again')
        self.driver.find_element('id', 'fullscreen').send_keys(Keys.SPACE)
        ps.wait_for(self.driver, "return document.fullscreenElement && "
                    "document.fullscreenElement.id == 'game'", what='the full screen by Space')

    def test_reload_with_the_network_off_plays(self):
        root = os.path.join(self.driver.vardeks_profile, 'site')
        shutil.copytree(PAGE, root)
        server = ps.static_server(root)
        url = server.__enter__()
        try:
            ps.open_game(self.driver, url, '?seed=%d' % SEED)
            ps.wait_for(self.driver, 'return navigator.serviceWorker.controller !== null',
                        what='the service worker at work')
            # A new build on the server: the visit after next uses it.
            with open(os.path.join(root, 'index.html')) as f:
                page = f.read()
            with open(os.path.join(root, 'index.html'), 'w') as f:
                f.write(page.replace('<title>vardeks</title>', '<title>vardeks, rebuilt</title>'))
            with open(os.path.join(root, 'service_worker.js')) as f:
                worker = f.read()
            with open(os.path.join(root, 'service_worker.js'), 'w') as f:
                f.write(re.sub(r"const VERSION = '[^']*'", "const VERSION = 'rebuilt'", worker))
            ps.open_game(self.driver, url, '?seed=%d' % SEED)
            self.assertEqual(self.driver.title, 'vardeks', 'the build kept is used at once')
            ps.wait_for(self.driver, '''
                return caches.keys().then((names) =>
                    names.length == 1 && names[0] == 'vardeks-rebuilt');''',
                        what='the new build kept in place of the old')
            ps.open_game(self.driver, url, '?seed=%d' % SEED)
            self.assertEqual(self.driver.title, 'vardeks, rebuilt')
        finally:
            server.__exit__(None, None, None)
        # The server is gone and the network is off: the page loads and plays all the same.
        self.driver.execute_cdp_cmd('Network.enable', {})
        self.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': True, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
        ps.open_game(self.driver, url, '?seed=%d' % SEED)
        self.assertEqual(self.driver.title, 'vardeks, rebuilt')
        self.assertGreater(self.driver.execute_script(
            "return performance.getEntriesByType('navigation')[0].workerStart"), 0,
            'the page came from its service worker')
        self.wait_quiet()
        self.assert_picture('')
        safe, _ = self.start_beginner_here()
        x, y = cell_centre(safe)
        moves = ['Right'] * (safe[0] - 5) + ['Left'] * (5 - safe[0])
        moves += ['Down'] * (safe[1] - 5) + ['Up'] * (5 - safe[1])
        self.keys(*moves, 'a')
        self.wait_quiet()
        self.assert_picture('key Enter\n' + ''.join('key %s\n' % k for k in moves) + 'key a\n',
                            FIELD_BOX, SEED)

    def screen_rows(self):
        return self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#screen-text div'))"
            ".map((row) => row.textContent)")

    def bright_row(self):
        return self.driver.execute_script(
            "var row = document.querySelector('#screen-text [aria-current]');"
            "return row ? row.textContent.trim() : null")

    def point_on_text(self, word, rows_down=0, occurrence=0):
        """The CSS point at the middle of a word of the text screen, or rows below it; a word
        given as a pattern, the middle of its group."""
        if hasattr(word, 'pattern'):
            for r, text in enumerate(self.screen_rows()):
                match = word.search(text)
                if match:
                    return self.point_on_cells(r, match.start(1), match.end(1) - match.start(1),
                                               rows_down)
        rows = self.screen_rows()
        found = [(r, text.find(word)) for r, text in enumerate(rows) if word in text]
        self.assertTrue(found, '%r is not on the screen: %r' % (word, rows))
        row, column = found[occurrence]
        return self.point_on_cells(row, column, len(word), rows_down)

    def point_on_cells(self, row, column, length, rows_down):
        """The CSS point at the middle of that many character cells from (row, column), from
        0, of the text screen, or rows below it."""
        box = self.driver.execute_script(
            "var r = document.getElementById('screen').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];")
        x = (column + length / 2) * 9
        y = (row + rows_down) * 16 + 8
        return box[0] + x * box[2] / 720, box[1] + y * box[3] / 400

    def press_on_text(self, how, word, rows_down=0, then_wait=True):
        """A tap or a mouse click on the word, or on the row that many rows below it; then
        until the game waits again."""
        x, y = self.point_on_text(word, rows_down)
        if how == 'touch':
            self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
                'type': 'touchStart', 'touchPoints': [{'x': x, 'y': y}]})
            self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                        {'type': 'touchEnd', 'touchPoints': []})
        else:
            for kind, buttons in (('mouseMoved', 0), ('mousePressed', 1), ('mouseReleased', 0)):
                self.driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
                    'type': kind, 'x': x, 'y': y, 'button': 'none' if kind == 'mouseMoved'
                    else 'left', 'buttons': buttons, 'clickCount': 1})
        if then_wait:
            self.wait_quiet()

    def bombs_on_the_status_line(self):
        numbers = [row.split() for row in self.screen_rows() if row.strip()]
        return int(numbers[0][0])

    def every_menu_item(self, how):
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        self.wait_quiet()
        for level, bombs in (('Beginner', 10), ('Intermediate', 40), ('Expert', 100),
                             ('Professional', 200)):
            self.press_on_text(how, level)
            self.assertEqual(ps.canvas_pixels(self.driver)[:2], (640, 480), level)
            self.assertEqual(self.bombs_on_the_status_line(), bombs, level)
            self.keys(Keys.ESCAPE)
            self.wait_quiet()
            self.assertEqual(self.bright_row(), level, 'the menu again, on the level played')
        # The custom field dialog: each value stepped once a press just below or above it.
        self.press_on_text(how, 'Custom')
        def values():
            row = [row for row in self.screen_rows() if 'Main menu' in row][0]
            return [int(n) for n in re.findall(r'(?:Width|Heigth|Number of bombs): *(\d+)', row)]

        self.assertEqual(values(), [39, 22, 200], 'the field played last')
        for word, rows_down, after in (('Width:', -1, [38, 22, 200]), ('Width:', 1, [39, 22, 200]),
                                       ('Width:', 1, [39, 22, 200]), ('Heigth:', -1, [39, 21, 200]),
                                       ('Number of bombs:', -1, [39, 21, 199]),
                                       ('Number of bombs:', 1, [39, 21, 200]),
                                       ('Number of bombs:', -1, [39, 21, 199])):
            self.press_on_text(how, re.compile(re.escape(word) + r' *(\d+)'), rows_down)
            self.assertEqual(values(), after, 'a press %s %s' % (
                'above' if rows_down < 0 else 'below', word))
        self.press_on_text(how, 'Heigth:')
        # The dialog shows its values bright too: the label said is the one selected.
        self.assertIn('Heigth:', self.news(), 'a press on a word selects it')
        self.assertNotIn('Width:', self.news())
        self.press_on_text(how, 'Main menu')
        self.assertEqual(self.bright_row(), 'Custom', 'the level menu again')
        self.press_on_text(how, 'Custom')
        self.press_on_text(how, 'Play')
        self.assertEqual(self.bombs_on_the_status_line(), 199, 'the custom field')
        self.keys(Keys.ESCAPE)
        self.wait_quiet()
        self.press_on_text(how, 'Main menu')  # after a custom game its dialog comes again
        # Every variant, each seen chosen when the menu opens again.
        for variant in ('Trebolundavia without counting by computer',
                        'Trebolmasky without counting by computer', 'Trebolmasky',
                        'Trebolundavia'):
            self.press_on_text(how, 'Options...')
            self.assertIsNotNone(self.bright_row())
            self.press_on_text(how, variant)
            self.assertIn('Professional', '\n'.join(self.screen_rows()), 'the level menu again')
            self.press_on_text(how, 'Options...')
            self.assertEqual(self.bright_row(), variant)
            self.keys(Keys.ENTER)
            self.wait_quiet()
        self.press_on_text(how, 'Exit', then_wait=False)
        ps.wait_for(self.driver, "return document.getElementById('ended').style.display == 'flex'",
                    what='the page to play again')

    def test_every_menu_item_by_mouse(self):
        self.every_menu_item('mouse')

    def test_every_menu_item_by_tap_on_a_phone(self):
        ps.emulate_phone(self.driver, 390, 844)
        self.every_menu_item('touch')

    # The touch keys and the desktop game's keys they stand for.
    PAD_KEYS = {'Home': 'Home', 'ArrowUp': 'Up', 'PageUp': 'PgUp', 'ArrowLeft': 'Left',
                'a': 'a', 'ArrowRight': 'Right', 'End': 'End', 'ArrowDown': 'Down',
                'PageDown': 'PgDn', 'd': 'd', 's': 's', 'Escape': 'Esc', 'Enter': 'Enter'}

    def tap_pad(self, name):
        attribute = 'data-char' if len(name) == 1 else 'data-key'
        box = self.driver.execute_script(
            "var r = document.querySelector('#pad [%s=\"%s\"]').getBoundingClientRect();"
            "return [r.left + r.width / 2, r.top + r.height / 2];" % (attribute, name))
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
            'type': 'touchStart', 'touchPoints': [{'x': box[0], 'y': box[1]}]})
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                    {'type': 'touchEnd', 'touchPoints': []})
        self.wait_quiet()

    def test_professional_game_by_touch_alone(self):
        ps.emulate_phone(self.driver, 390, 844)
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        self.wait_quiet()
        self.press_on_text('touch', 'Professional')
        # Every key once, and the moves to the field's corners and back: every cell of the
        # field is in reach of the cell cursor.
        taps = ['d', 'd', 'Home', 'PageUp', 'PageDown', 'End', 'ArrowUp', 'ArrowLeft', 'd',
                'ArrowRight', 'ArrowDown', 's'] + ['Home'] * 22 + ['ArrowLeft'] * 18 + ['d']
        taps += ['PageDown'] * 21 + ['ArrowRight'] * 17 + ['d', 'a', 'Enter']
        for name in taps:
            self.tap_pad(name)
        script = 'key Down\nkey Down\nkey Down\nkey Enter\n' + ''.join(
            'key %s\n' % self.PAD_KEYS[name] for name in taps)
        self.assert_picture(script, seed=SEED)
        self.assertEqual(self.driver.execute_script('return document.activeElement.id'), 'game')
        # Esc leaves the game; Enter starts the level chosen again.
        self.tap_pad('Escape')
        self.assertEqual(self.bright_row(), 'Professional')
        self.tap_pad('Enter')
        self.assertEqual(self.bombs_on_the_status_line(), 200)

    def test_controls_inside_the_viewport(self):
        for width, height in ((390, 844), (844, 390)):
            where = '%d x %d' % (width, height)
            ps.emulate_phone(self.driver, width, height)
            ps.open_game(self.driver, self.url)
            self.wait_quiet()
            boxes = self.driver.execute_script('''
                var seen = (e) => e.offsetParent !== null;
                var box = (e) => { var r = e.getBoundingClientRect();
                                   return [e.textContent || e.id, r.left, r.top, r.right,
                                           r.bottom]; };
                return [box(document.getElementById('screen')),
                        Array.from(document.querySelectorAll('#bar button, #pad button'))
                            .filter(seen).map(box),
                        Array.from(document.querySelectorAll('#pad button')).filter(seen)
                            .length];''')
            picture, controls, pad_keys = boxes
            self.assertEqual(pad_keys, 13, where + ': the touch keys shown')
            for name, left, top, right, bottom in [picture] + controls:
                self.assertTrue(left >= 0 and top >= 0 and right <= width and bottom <= height,
                                '%s: %r lies outside the viewport' % (where, name))
            for name, left, top, right, bottom in controls:
                self.assertGreaterEqual(min(right - left, bottom - top), 44,
                                        '%s: %r is smaller than a fingertip' % (where, name))
                overlap = (left < picture[3] and picture[1] < right and top < picture[4] and
                           picture[2] < bottom)
                self.assertFalse(overlap, '%s: %r covers the picture' % (where, name))
            self.assertGreater(picture[3] - picture[1], width / 2, where + ': the picture')

    def test_picture_fills_the_page_sharp_and_in_shape(self):
        ps.open_game(self.driver, self.url)
        self.wait_quiet()
        self.keys(Keys.ENTER)  # the 640 x 480 field
        self.wait_quiet()
        layout = ("var c = document.getElementById('screen'), r = c.getBoundingClientRect(),"
                  " a = document.getElementById('game');"
                  "return [r.left, r.top, r.width, r.height, a.clientWidth, a.clientHeight,"
                  " getComputedStyle(c).imageRendering];")
        for width, height in ((1300, 1100), (1500, 1250), (700, 900), (1366, 768)):
            self.driver.set_window_size(width, height)
            ps.wait_for(self.driver, 'return document.getElementById("game").clientWidth == '
                        'window.innerWidth', what='the resize')
            time.sleep(0.3)
            left, top, w, h, area_w, area_h, rendering = self.driver.execute_script(layout)
            where = '%d x %d window' % (width, height)
            self.assertEqual(rendering, 'pixelated', where)
            self.assertAlmostEqual(w / h, 4 / 3, delta=0.01, msg=where)
            # A whole multiple of 640 when one fills five sixths of the largest 4:3 picture
            # that fits, else a multiple of 80, centred.
            largest = int(min(area_w, area_h * 4 / 3))
            whole = largest // 640 * 640
            expected = whole if whole and whole >= largest * 5 / 6 else largest // 80 * 80
            self.assertEqual((w, h), (expected, expected * 3 / 4), where)
            self.assertAlmostEqual(left, (area_w - w) / 2, delta=1, msg=where)
            self.assertAlmostEqual(top, (area_h - h) / 2, delta=1, msg=where)
            # The menus fill the same area as the field.
            self.keys(Keys.ESCAPE)
            self.wait_quiet()
            self.assertEqual(self.driver.execute_script(layout)[:4], [left, top, w, h],
                             where + ': the menu')
            self.keys(Keys.ENTER)
            self.wait_quiet()
        # Alt+Enter switches the game alone to the full screen, and back.
        ActionChains(self.driver).key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(
            Keys.ALT).perform()
        ps.wait_for(self.driver, "return document.fullscreenElement && "
                    "document.fullscreenElement.id == 'game'", what='the full screen')
        ActionChains(self.driver).key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(
            Keys.ALT).perform()
        ps.wait_for(self.driver, 'return !document.fullscreenElement', what='the window')

    def test_page_shortcuts_do_not_fire_while_playing(self):
        ps.open_game(self.driver, self.url)
        self.wait_quiet()
        prevented = self.driver.execute_script('''
            function press(init) {
              var e = new KeyboardEvent('keydown', Object.assign({cancelable: true, bubbles: true},
                                                                init));
              document.getElementById('game').dispatchEvent(e);
              return e.defaultPrevented;
            }
            return [press({key: ' ', code: 'Space'}), press({key: 'Backspace', code: 'Backspace'}),
                    press({key: 'ArrowDown', code: 'ArrowDown'}), press({key: 'F1', code: 'F1'}),
                    press({key: 'a', code: 'KeyA'}),
                    press({key: 't', code: 'KeyT', ctrlKey: true}),
                    press({key: 'ArrowLeft', code: 'ArrowLeft', altKey: true})];''')
        self.assertEqual(prevented, [True, True, True, True, True, False, False],
                         'Space, Backspace, arrows, F1 and letters are the game\'s; Ctrl+T and '
                         'Alt+Left stay the browser\'s')

    def test_storage_refused_still_plays(self):
        # A browser that keeps nothing for the page (a private window, a full quota).
        self.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': '''
            Storage.prototype.setItem = function() {
              throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
            };'''})
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        self.wait_quiet()
        said = "return document.getElementById('message').textContent"
        refusal = self.driver.execute_script(said)
        self.assertIn('does not let the page keep its records', refusal)
        self.win_beginner('Ada')
        # The hall of fame of this visit is kept in the page: the time is there.
        moves = ''.join('key %s\n' % k for k in winning_moves(beginner_bombs(SEED)))
        self.assert_picture('key Enter\n' + moves + 'key Enter\ntype Ada\nkey Enter\n',
                            (0, 0, 720, 100), SEED)
        self.keys(Keys.ENTER)
        self.wait_quiet()
        self.keys(Keys.ARROW_UP, Keys.ENTER)
        ps.wait_for(self.driver, "return document.getElementById('ended').style.display == 'flex'")
        self.assertEqual(self.driver.execute_script(said), refusal, 'said once, and only that')
        self.assertIn('game has ended.', self.driver.find_element('id', 'ended-text').text)
        kept = bytes(self.driver.execute_script(
            "return Array.from(vardeksPage.files['vardeks.rec'] || [])"))
        self.assertEqual([e[2] for e in records_entries(kept)], ['ADA'])
        self.assertIsNone(ps.stored_records(self.driver))

    def upload(self, content):
        """Uploads the bytes through the page's file control; returns the page's message."""
        path = os.path.join(self.driver.vardeks_profile, 'brought.rec')
        with open(path, 'wb') as f:
            f.write(bytes(content))
        self.driver.execute_script("document.getElementById('message').textContent = ''")
        control = self.driver.find_element('id', 'upload')
        self.driver.execute_script("arguments[0].style.display = 'block'", control)
        control.send_keys(path)
        self.driver.execute_script("arguments[0].style.display = ''", control)
        return ps.wait_for(self.driver, "return document.getElementById('message').textContent",
                           what='the upload\'s message')

    def test_bad_uploads_are_refused_and_change_nothing(self):
        ps.open_game(self.driver, self.url)
        self.wait_quiet()
        stored = ps.stored_records(self.driver)
        good = records_file((8, 8, 10, 1, -1, 0), {1: [('ZED', 5)]})
        lower = bytearray(good)
        lower[121] = ord('e')
        unsorted = records_file((8, 8, 10, 1, -1, 0), {2: [('ADA', 9), ('BOB', 8)]})
        nameless = records_file((8, 8, 10, 1, -1, 0), {3: [('', 12)]})
        noise = bytes((i * 7919 + 13) % 256 for i in range(2040))
        nothing = ' The file was not taken: nothing stored was changed.'
        cases = [
            (b'', 'The file is empty: a records file has 2040 bytes.'),
            (bytes(100), 'The file has 100 bytes: a records file has 2040.'),
            (bytes(2040), 'Its settings are out of the range the game plays.'),
            (noise, 'Its settings are out of the range the game plays.'),
            (good + bytes(10 * 1024 * 1024 - 2040),
             'The file has 10485760 bytes: a records file has 2040.'),
            (records_file((8, 8, 10, 1, -1, 0), {4: [('ADA', -4)]}),
             'The time of table 4, rank 1 is -4, outside 0 to 10000.'),
            (unsorted, 'Table 2 is out of order: rank 2 has a shorter time than the rank above '
             'it.'),
            (lower, 'The name of table 1, rank 1 has a byte (101) that no name typed in the game '
             'gives.'),
            (nameless, 'The time of table 3, rank 1 has no name.'),
        ]
        started = self.driver.execute_script('return vardeksPage.firstFrame')
        for content, said in cases:
            self.assertEqual(self.upload(content), said + nothing, said)
            self.assertEqual(ps.stored_records(self.driver), stored, said)
        # A file that the storage will not keep.
        self.driver.execute_script("""
            Storage.prototype.setItem = function() {
              throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
            };""")
        self.assertEqual(self.upload(good),
                         'The browser would not keep the records file: nothing stored was '
                         'changed.')
        self.assertEqual(ps.stored_records(self.driver), stored)
        self.assertEqual(self.driver.execute_script('return vardeksPage.firstFrame'), started,
                         'the page started again')
        self.wait_quiet()
        self.assert_picture('')

    def test_valid_upload_is_merged_without_losing_a_time(self):
        ps.open_game(self.driver, self.url, '?seed=%d' % SEED)
        self.wait_quiet()
        self.win_beginner('Ada')  # a time stored at the exit
        self.keys(Keys.ENTER)
        self.wait_quiet()
        self.keys(Keys.ARROW_UP, Keys.ENTER)
        ps.wait_for(self.driver, "return document.getElementById('ended').style.display == 'flex'")
        button = self.driver.find_element('id', 'upload-button')
        self.assertTrue(button.get_attribute('disabled'), 'an upload after the exit, which no '
                        'game would take')
        self.assertIn('play again', button.text)
        self.driver.find_element('id', 'again').click()
        ps.wait_for(self.driver, 'return window.vardeksPage && vardeksPage.firstFrame > 0')
        self.wait_quiet()
        self.win_beginner('Bob')  # a time of this visit, not stored yet
        self.keys(Keys.ENTER)
        self.wait_quiet()
        brought = records_file((16, 16, 40, 2, -1, 0), {1: [('ZED', 1)], 6: [('CY', 300)]})
        self.assertEqual(self.upload(brought),
                         'The records file was merged into the hall of fame kept here: no time '
                         'stored here or won in this visit was lost, and its settings were '
                         'taken.')
        ps.wait_for(self.driver, 'return window.vardeksPage && vardeksPage.firstFrame > 0')
        data = ps.stored_records(self.driver)
        self.assertEqual(settings_of(data), (16, 16, 40, 2, -1, 0))
        entries = records_entries(data)
        self.assertEqual(sorted(e[2] for e in entries if e[0] == 1), ['ADA', 'BOB', 'ZED'])
        self.assertIn((6, 1, 'CY', 300), entries)
        # The page started again with the file: its menu on the uploaded level.
        self.wait_quiet()
        self.assert_picture('key Down\nkey Enter\nkey Esc\n')

    def test_download_before_exit_holds_this_visits_time(self):
        folder = self.allow_downloads()
        self.open_and_win_beginner('Ada')
        self.driver.find_element('id', 'download').click()
        downloaded = read_download(folder)
        self.assertEqual([e[2] for e in records_entries(downloaded)], ['ADA'])
        self.assertEqual(settings_of(downloaded), (8, 8, 10, 1, -1, 0))
        self.assertEqual([e[2] for e in records_entries(ps.stored_records(self.driver))], [],
                         'the time is stored only at the exit')
        self.assertEqual(self.driver.execute_script('return document.activeElement.id'), 'game')
        # What the exit then saves is the file downloaded, byte for byte.
        self.keys(Keys.ARROW_UP, Keys.ENTER)
        ps.wait_for(self.driver, "return document.getElementById('ended').style.display == 'flex'")
        self.assertEqual(ps.stored_records(self.driver), downloaded)

    def test_download_gives_the_records_file(self):
        folder = self.allow_downloads()
        self.open_and_win_beginner('Ada')
        self.keys(Keys.ARROW_UP, Keys.ENTER)
        ps.wait_for(self.driver, "return document.getElementById('ended').style.display == 'flex'")
        self.driver.find_element('id', 'download').click()
        downloaded = read_download(folder)
        # The desktop game's file, byte for byte: the settings and the time won.
        self.assertEqual(downloaded, ps.stored_records(self.driver))
        self.assertEqual(len(downloaded), 2040)
        self.assertEqual([e[2] for e in records_entries(downloaded)], ['ADA'])

    def test_idle_costs_nothing(self):
        ps.open_game(self.driver, self.url)
        self.wait_quiet()
        time.sleep(1.0)
        before = ps.cpu_seconds(self.driver)
        time.sleep(10.0)
        spent = ps.cpu_seconds(self.driver) - before
        self.assertLess(spent / 10.0, 0.005, 'the level menu used %.3f %% of a core'
                        % (spent * 10.0))


if __name__ == '__main__':
    unittest.main()
