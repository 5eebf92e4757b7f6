"""The web page's budgets, measured in Debian's headless chromium from a static server on
127.0.0.1: the size of the page's files, page load to the first frame, online and from the
service worker with the network off, the CPU of a page that waits at the level menu (shown
and hidden), and key to changed canvas pixels. Prints PASS or
FAIL for every aim and ends with status 1 when one is missed.

  /usr/bin/python3 tests/web/web_bench.py build/web
"""

import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_session as ps  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

PERFORMANCE_PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'docs',
                                'performance.md')
LOADS = 15
KEYS = 20
missed = []


def aim(what, value, limit, unit):
    ok = value <= limit
    if not ok:
        missed.append(what)
    print('%-4s %-52s %10.3f %-3s (aim: at most %g %s)'
          % ('PASS' if ok else 'FAIL', what, value, unit, limit, unit))


# The files a visit loads, the service worker and the manifest included; the icons aside.
PAGE_FILES = ('vardeks.wasm', 'vardeks.js', 'index.html', 'service_worker.js',
              'manifest.webmanifest')
SIZES_LABEL = "the page's files: `vardeks.wasm` + `vardeks.js` + the page, worker and manifest"


def stated_row(label):
    """The cells after `label` in the table row of docs/performance.md that starts with it."""
    start = '| %s |' % label
    with open(PERFORMANCE_PAGE, encoding='utf-8') as f:
        for line in f:
            if line.startswith(start):
                return [cell.strip() for cell in line[len(start):].split('|')]
    return []


def sizes(page):
    raw, zipped = [], []
    for name in PAGE_FILES:
        with open(os.path.join(page, name), 'rb') as f:
            data = f.read()
        with open(os.path.join(page, name + '.gz'), 'rb') as f:
            kept = gzip.decompress(f.read())
        if kept != data:
            missed.append('%s.gz is not %s' % (name, name))
        print('     %-22s %7.1f KB, %6.1f KB gzip -9' % (name, len(data) / 1024,
                                                         len(gzip.compress(data, 9)) / 1024))
        raw.append(len(data))
        zipped.append(len(gzip.compress(data, 9)))
    aim("the page's files", sum(raw) / 1024, 400, 'KB')
    aim("the page's files, gzip -9", sum(zipped) / 1024, 150, 'KB')
    # The sizes are the build's, the same on any machine: the page states today's.
    stale = False
    for label, figures in ((SIZES_LABEL, raw), ('the same, gzip -9', zipped)):
        measured = '%.1f + %.1f + %.1f = %.1f KB' % (figures[0] / 1024, figures[1] / 1024,
                                                     sum(figures[2:]) / 1024, sum(figures) / 1024)
        says = (stated_row(label) or ['nothing'])[0]
        if says != measured:
            stale = True
            print('     docs/performance.md, "%s": the page says %s, measured %s'
                  % (label, says, measured))
    if stale:
        missed.append('the sizes in docs/performance.md')
    print('%-4s docs/performance.md states the sizes measured' % ('FAIL' if stale else 'PASS'))


def first_frames(driver, url):
    driver.execute_cdp_cmd('Network.enable', {})
    driver.execute_cdp_cmd('Network.setCacheDisabled', {'cacheDisabled': True})
    # From the server each time, not from the files the service worker keeps.
    driver.execute_cdp_cmd('Network.setBypassServiceWorker', {'bypass': True})
    times = []
    for _ in range(LOADS):
        ps.open_game(driver, url)
        times.append(driver.execute_script('return vardeksPage.firstFrame'))
        driver.get('about:blank')
    print('     first frames (ms from navigation): ' + ' '.join('%.0f' % t for t in times))
    aim('page load to first frame, median of %d' % LOADS, statistics.median(times), 300, 'ms')
    return times


def offline_first_frames(driver, url):
    ps.open_game(driver, url)
    ps.wait_for(driver, 'return navigator.serviceWorker.controller !== null',
                what='the service worker at work')
    driver.execute_cdp_cmd('Network.enable', {})
    driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
        'offline': True, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
    times = []
    for _ in range(LOADS):
        ps.open_game(driver, url)
        times.append(driver.execute_script('return vardeksPage.firstFrame'))
        driver.get('about:blank')
    print('     offline first frames (ms from navigation): ' +
          ' '.join('%.0f' % t for t in times))
    aim('offline page load to first frame, median of %d' % LOADS, statistics.median(times), 300,
        'ms')
    return times


def idle(driver, url):
    ps.open_game(driver, url)
    time.sleep(1.5)
    wakes = driver.execute_script('return vardeksPage.wakes')
    before = ps.cpu_seconds(driver)
    time.sleep(10)
    spent = ps.cpu_seconds(driver) - before
    wakes = driver.execute_script('return vardeksPage.wakes') - wakes
    print('     level menu: %.1f wake-ups a second' % (wakes / 10))
    aim('CPU waiting at the level menu, 10 s', spent * 10, 0.5, '%')
    # Another tab in front: the game's tab is hidden.
    game = driver.current_window_handle
    hidden_wakes = driver.execute_script('return vardeksPage.hiddenWakes')
    before = ps.cpu_seconds(driver)
    driver.switch_to.new_window('tab')
    time.sleep(10)
    driver.close()
    driver.switch_to.window(game)
    spent = ps.cpu_seconds(driver) - before
    hidden_wakes = driver.execute_script('return vardeksPage.hiddenWakes') - hidden_wakes
    was_hidden = driver.execute_script('return vardeksPage.hiddenSeen')
    print('     hidden: %d wake-ups in 10 s (the page saw itself hidden: %s)'
          % (hidden_wakes, bool(was_hidden)))
    aim('wake-ups while hidden, 10 s', hidden_wakes, 0, '')
    aim('CPU hidden 10 s, the switches included', spent * 10, 0.5, '%')


def key_to_pixels(driver, url):
    ps.open_game(driver, url, '?seed=7')
    time.sleep(0.5)
    ps.send_keys(driver, Keys.ENTER)
    time.sleep(0.5)
    latencies = []
    for _ in range(KEYS):
        before = driver.execute_script('return [vardeksPage.puts, vardeksPage.lastPutTime]')
        picture = ps.canvas_pixels(driver)[2]
        ps.send_keys(driver, 'd')  # marks the current cell, then takes the mark back
        ps.wait_for(driver, 'return vardeksPage.puts > %d' % before[0], what='a changed frame')
        latencies.append(driver.execute_script(
            'return vardeksPage.firstPutAfterKey - vardeksPage.lastKeyTime'))
        if ps.canvas_pixels(driver)[2] == picture:
            missed.append('key to pixels: a key changed no pixel')
        time.sleep(0.2)
    print('     key to pixels (ms): ' + ' '.join('%.1f' % t for t in latencies))
    aim('key to changed canvas pixels, median of %d' % KEYS, statistics.median(latencies),
        16.7, 'ms')
    aim('key to changed canvas pixels, worst of %d' % KEYS, max(latencies), 16.7, 'ms')


def main():
    page = sys.argv[1] if len(sys.argv) > 1 else 'build/web'
    sizes(page)
    with ps.static_server(page) as url:
        for step in (first_frames, offline_first_frames, idle, key_to_pixels):
            driver = ps.start_browser()
            try:
                step(driver, url)
            finally:
                ps.stop_browser(driver)
    if missed:
        print('missed: ' + ', '.join(missed))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
