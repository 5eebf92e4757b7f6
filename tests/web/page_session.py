"""The game's web page in Debian's chromium, headless, served from 127.0.0.1 by a static
server that the session starts and stops; what the browser tests and the web bench share."""

import base64
import contextlib
import functools
import http.server
import os
import subprocess
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    # The page's files as any static server gives them: no special headers.
    def log_message(self, *args):
        pass


@contextlib.contextmanager
def static_server(root):
    handler = functools.partial(QuietHandler, directory=root)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield 'http://127.0.0.1:%d/' % server.server_port
    finally:
        server.shutdown()
        server.server_close()


def start_browser(width=1300, height=1100):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    options.add_argument('--headless=new')
    options.add_argument('--window-size=%d,%d' % (width, height))
    options.add_argument('--disable-gpu')
    options.add_argument('--no-first-run')
    # Each session its own profile, so that storage never leaks from one test to the next.
    profile = tempfile.mkdtemp(prefix='vardeks-chromium-')
    options.add_argument('--user-data-dir=' + profile)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')  # chromium refuses to start as root without
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.set_script_timeout(30)
    driver.vardeks_profile = profile
    return driver


def emulate_phone(driver, width, height, scale=3):
    """A phone's viewport of width x height CSS pixels, its touch screen and its pixel ratio."""
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': width, 'height': height, 'deviceScaleFactor': scale, 'mobile': True})
    driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled',
                           {'enabled': True, 'maxTouchPoints': 5})


def stop_browser(driver):
    profile = driver.vardeks_profile
    driver.quit()
    subprocess.run(['rm', '-rf', profile], check=False)


def wait_for(driver, script, timeout=10.0, what='the page'):
    """Polls the page until the script returns something true; returns it."""
    end = time.monotonic() + timeout
    while True:
        value = driver.execute_script(script)
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError('%s: still false after %.0f s: %s' % (what, timeout, script))
        time.sleep(0.02)


def open_game(driver, url, query=''):
    driver.get(url + 'index.html' + query)
    wait_for(driver, 'return window.vardeksPage && vardeksPage.firstFrame > 0',
             what='the first frame')


def canvas_pixels(driver):
    """The canvas as (width, height, bytes of RGB)."""
    data = driver.execute_script('''
        var c = document.getElementById('screen');
        var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        var rgb = new Uint8Array(c.width * c.height * 3);
        for (var i = 0, j = 0; i < d.length; i += 4) {
          rgb[j++] = d[i]; rgb[j++] = d[i + 1]; rgb[j++] = d[i + 2];
        }
        var s = '';
        for (var k = 0; k < rgb.length; k += 4096)
          s += String.fromCharCode.apply(null, rgb.subarray(k, k + 4096));
        return [c.width, c.height, btoa(s)];''')
    return data[0], data[1], base64.b64decode(data[2])


def read_ppm(path):
    with open(path, 'rb') as f:
        content = f.read()
    parts = content.split(b'\n', 3)
    width, height = (int(n) for n in parts[1].split())
    return width, height, parts[3]


def desktop_picture(script_runner, script, seed=None):
    """The picture the desktop game presents after the script: vardeks-script's screen."""
    with tempfile.TemporaryDirectory() as folder:
        shot = os.path.join(folder, 'screen.ppm')
        command = [script_runner] + (['--seed', str(seed)] if seed is not None else []) + ['-']
        subprocess.run(command, input=script + '\ndump screen %s\n' % shot, text=True,
                       cwd=folder, capture_output=True, check=False, timeout=30)
        return read_ppm(shot)


def first_difference(a, b, width, box=None):
    """The first pixel (x, y) where the two RGB pictures differ, inside box (x, y, w, h)."""
    height = len(a) // (3 * width)
    x0, y0, w, h = box or (0, 0, width, height)
    for y in range(y0, y0 + h):
        row = y * width * 3
        sa = a[row + x0 * 3:row + (x0 + w) * 3]
        sb = b[row + x0 * 3:row + (x0 + w) * 3]
        if sa != sb:
            for x in range(w):
                if sa[x * 3:x * 3 + 3] != sb[x * 3:x * 3 + 3]:
                    return (x0 + x, y)
    return None


def stored_records(driver, key=None):
    """The records file as the page keeps it (under the key of the page's kind, or the key
    given), or None."""
    text = driver.execute_script(
        "return localStorage.getItem(arguments[0] || vardeksPage.storageKey('vardeks.rec'))",
        key)
    return None if text is None else base64.b64decode(text)


# Where a player's page keeps the records file, and a page with a test seed.
PLAYER_RECORDS = 'vardeks/vardeks.rec'
SEEDED_RECORDS = 'vardeks-seeded/vardeks.rec'


def send_keys(driver, *keys):
    """Keys to the game, through the browser's own input, one at a time."""
    from selenium.webdriver.common.action_chains import ActionChains
    for key in keys:
        ActionChains(driver).send_keys(key).perform()


def cpu_seconds(driver):
    """The renderer's main-thread time so far, from the browser's performance metrics."""
    driver.execute_cdp_cmd('Performance.enable', {})
    metrics = driver.execute_cdp_cmd('Performance.getMetrics', {})['metrics']
    return {m['name']: m['value'] for m in metrics}['TaskDuration']
