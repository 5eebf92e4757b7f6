// The replays of the last game and of the hall of fame's times, kept in the storage of the
// page's origin beside the records file, within a room of their own; the panel that offers
// each to download and to watch, and a replay file opened to watch. Watching starts the page
// again: the game ends as a closed page does, and the new page plays the replay.
/* global vardeksPage */
(function replays(page) {
  'use strict';

  // Changed: docs/decisions.md#web-replays-room
  const ROOM = 2 * 1024 * 1024;  // characters of replay text, one a byte
  const LONGEST = 16 * 1024 * 1024;  // no game's replay comes near this
  const LAST = 'last-game.replay';
  const WATCH_KEY = 'vardeks.watch';
  const held = {};  // what the browser would not keep, for as long as the page lives
  let roomSaid = false;
  let panel = null;

  page.keepsReplays = !page.seeded || new URLSearchParams(location.search).has('keep-replays');
  page.toWatch = null;
  try {
    page.toWatch = window.sessionStorage.getItem(WATCH_KEY);
    if (page.toWatch !== null) window.sessionStorage.removeItem(WATCH_KEY);
  } catch (e) {
    // Without the session's storage no replay was handed over.
  }
  page.watching = page.toWatch !== null;

  const prefix = () => page.storageKey('replays/');

  function storage() {
    try {
      return window.localStorage;
    } catch (e) {
      return null;
    }
  }

  function textOf(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 4096) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
    }
    return text;
  }

  function bytesOf(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
    return bytes;
  }

  // The text's length, and its bytes copied into the heap when `size` holds them.
  page.giveText = (text, heap, at, size) => {
    if (text === null || text === undefined) return -1;
    if (size >= text.length) heap.set(bytesOf(text), at);
    return text.length;
  };

  page.replayNames = () => {
    const names = new Set(Object.keys(held));
    const store = storage();
    try {
      for (let i = 0; store && i < store.length; ++i) {
        const key = store.key(i);
        if (key.startsWith(prefix())) names.add(key.slice(prefix().length));
      }
    } catch (e) {
      // A storage that cannot be read holds nothing for this page.
    }
    return Array.from(names).sort();
  };

  page.replayGet = (name) => {
    if (name in held) return held[name];
    const store = storage();
    try {
      return store ? store.getItem(prefix() + name) : null;
    } catch (e) {
      return null;
    }
  };

  function roomFull(name) {
    if (roomSaid) return;
    roomSaid = true;
    page.say('The page\'s room for replays (2 MB) is full: ' + (name === LAST ?
      'the last game\'s replay is not kept.' :
      'this time\'s replay is kept only as the last game\'s, until the next game; ' +
      'Replays, Download replay keeps it.'));
  }

  // 0 kept, 1 past the room, 2 held by the page only, as the browser would not keep it.
  page.replayKeep = (name, bytes) => {
    const text = textOf(bytes);
    const others = page.replayNames().filter((n) => n !== name);
    const used = others.reduce((sum, n) => sum + (page.replayGet(n) || '').length, 0);
    if (used + text.length > ROOM) {
      roomFull(name);
      return 1;
    }
    delete held[name];
    try {
      storage().setItem(prefix() + name, text);
      return 0;
    } catch (e) {
      held[name] = text;
      return 2;
    }
  };

  page.replayRemove = (name) => {
    delete held[name];
    try {
      storage().removeItem(prefix() + name);
    } catch (e) {
      // Nothing was kept there.
    }
  };

  // Changed: docs/decisions.md#web-watch-starts-again
  function watch(text) {
    try {
      window.sessionStorage.setItem(WATCH_KEY, text);
    } catch (e) {
      page.say('This browser would not hold the replay while the page starts again to play it.');
      return;
    }
    if (page.ended) {
      location.reload();
      return;
    }
    page.restartSaid = 'Watching a replay: Space pauses, + and - change its speed, Esc leaves.';
    page.push({type: 4, f: []});
  }

  function fileChosen() {
    const input = page.element('replay-file');
    const file = input.files && input.files[0];
    input.value = '';
    if (!file) return;
    if (file.size > LONGEST) {
      page.say('The file is longer than any game\'s replay (at most 16 MB): it was not opened.');
      return;
    }
    file.arrayBuffer().then((buffer) => watch(textOf(new Uint8Array(buffer))));
  }

  // "Beginner, Trebolundavia: won in 42 s as ALICE, 2027-01-02 07:16:25"
  function label(text) {
    const line = (word) => {
      const found = text.match(new RegExp('^' + word + ' (.*)$', 'm'));
      return found ? found[1].split(' ') : [];
    };
    const outcome = line('outcome');
    const name = (outcome[2] || '').replace(/%([0-9A-F]{2})/g,
        (all, hex) => String.fromCharCode(parseInt(hex, 16)));
    return line('level').slice(1).join(' ') + ', ' + line('variant').slice(1).join(' ') + ': ' +
        outcome[0] + ' in ' + outcome[1] + ' s' + (name ? ' as ' + name : '') + ', ' +
        line('date').join(' ');
  }

  function button(text, name, act) {
    const made = document.createElement('button');
    made.textContent = text;
    made.dataset.replay = name;
    made.addEventListener('click', act);
    return made;
  }

  function entry(name, text) {
    const item = document.createElement('li');
    const words = document.createElement('span');
    words.textContent = (name === LAST ? 'Last game: ' : '') + label(text);
    const download = button('Download replay', name, () => page.saveAs(bytesOf(text), name));
    download.setAttribute('aria-label', 'Download replay: ' + words.textContent);
    const watching = button('Watch', name, () => watch(text));
    watching.setAttribute('aria-label', 'Watch: ' + words.textContent);
    item.append(words, download, watching);
    return item;
  }

  function showPanel() {
    const list = page.element('replay-list');
    list.textContent = '';
    // The last game first, then the hall of fame's times by level, variant and time.
    const names = page.replayNames().sort((a, b) => (b === LAST) - (a === LAST));
    names.forEach((name) => {
      const text = page.replayGet(name);
      if (text) list.append(entry(name, text));
    });
    if (!list.children.length) {
      list.textContent = page.keepsReplays ? 'No replay is kept yet: each game leaves one.' :
        'A page with a test seed keeps no replays.';
    }
    panel.style.display = 'flex';
    (list.querySelector('button') || page.element('open-replay')).focus();
  }

  function hidePanel() {
    panel.style.display = 'none';
    page.element('game').focus();
  }

  page.parts.push(() => {
    panel = page.element('replays');
    page.element('replays-button').addEventListener('click', () => {
      if (panel.style.display === 'flex') {
        hidePanel();
      } else {
        showPanel();
      }
    });
    page.element('replays-close').addEventListener('click', hidePanel);
    panel.addEventListener('keydown', (e) => {
      if (e.key === 'Escape') hidePanel();
    });
    page.element('open-replay').addEventListener('click',
        () => page.element('replay-file').click());
    page.element('replay-file').addEventListener('change', fileChosen);
  });
})(vardeksPage);
