// The page around the game: the canvas, the events that become the player's keys, mouse and
// touch, the sleep that hands the page back to the browser, the records file in the
// browser's storage with the browser's locks, and the controls beside the game's screen.
var vardeksPage = (function() {
  'use strict';
  var FILE_PREFIX = 'vardeks/';
  var LOCK_NAME = 'vardeks.rec';
  var LONG_PRESS_MS = 500;
  var page = {
    events: [],
    wake: null,        // the sleeping game's wake-up, while it sleeps
    timer: 0,
    lockWake: null,    // the game waiting for a lock's answer
    locks: {},
    lockCount: 0,
    unloading: false,
    ended: false,
    restartSaid: null,
    upload: null,
    storageOk: true,
    storageSaid: false,
    files: {},         // what could not be kept in the storage, for as long as the page lives
    ctx: null,
    image: null,
    firstFrame: 0,
    lastKeyTime: 0,
    lastPutTime: 0,
    puts: 0,
    wakes: 0,          // the game's sleeps ended, for the bench
    hiddenWakes: 0,
    hiddenSeen: false,
    firstPutAfterKey: 0,
    lineInput: false,  // the game reads a line: a name
    touched: false,    // the player has touched the screen
  };
  var area, canvas, typing;

  function $(id) { return document.getElementById(id); }

  function rouse() {
    if (!page.wake) return;
    page.wakes++;
    if (document.hidden) page.hiddenWakes++;
    var wake = page.wake;
    page.wake = null;
    clearTimeout(page.timer);
    wake();
  }
  function push(event) {
    page.events.push(event);
    rouse();
  }
  page.sleep = function(ms, wakeUp) {
    page.wake = wakeUp;
    // Changed: docs/decisions.md#web-hidden-page-sleeps
    // A hidden page wakes only for an event or for being shown again: its clock ticks fall
    // due meanwhile and are handled as late ones when it comes back.
    if (!document.hidden) page.timer = setTimeout(rouse, ms);
  };

  function say(text) {
    $('message').textContent = text;
  }
  page.say = say;

  // Positions in CSS pixels of the game's area.
  function at(e) {
    var box = area.getBoundingClientRect();
    return [Math.round(e.clientX - box.left), Math.round(e.clientY - box.top)];
  }
  function resized() {
    push({type: 5, f: [area.clientWidth, area.clientHeight,
                       Math.round((window.devicePixelRatio || 1) * 1000)]});
  }
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (area.requestFullscreen) {
      area.requestFullscreen().catch(function() {});
    }
    area.focus();
  }

  function keyDown(e) {
    var target = e.target;
    if (target && target !== area && target !== document.body && target !== typing &&
        /^(BUTTON|INPUT|LABEL|A)$/.test(target.tagName)) {
      return;  // the controls beside the game keep their own keys
    }
    // A phone's keyboard often names no key: its characters come as the field's input.
    if (e.isComposing || e.key === 'Process' || e.key === 'Dead' || e.key === 'Unidentified' ||
        e.keyCode === 229) {
      return;
    }
    if ((e.key === 'Enter' && e.altKey && !e.ctrlKey && !e.metaKey) || e.key === 'F11') {
      e.preventDefault();
      toggleFullscreen();
      return;
    }
    var single = Array.from(e.key).length === 1;
    page.lastKeyTime = e.timeStamp;
    page.firstPutAfterKey = 0;
    // The page's own use of the keys (scrolling, going back) is not wanted while the game
    // plays; the browser's shortcuts with Ctrl or the system key stay.
    if (!e.ctrlKey && !e.metaKey && !(e.altKey && !single)) e.preventDefault();
    push({type: 1, f: [single ? e.key.codePointAt(0) : 0, e.shiftKey ? 1 : 0,
                       e.ctrlKey ? 1 : 0, e.altKey ? 1 : 0, e.metaKey ? 1 : 0],
          code: e.code || '', key: single ? '' : e.key});
  }

  // Changed: docs/decisions.md#web-touch
  var touch = null;  // the finger on the game: where, and whether it has become a right press
  // On a touch screen the name prompt brings up the screen's keyboard, through a field of
  // the page that cannot be seen; a key of a real keyboard never reaches it as text.
  function focusTyping() {
    if (page.lineInput && page.touched) {
      typing.focus();
    } else {
      area.focus();
    }
  }
  page.setLineInput = function(active) {
    page.lineInput = active;
    focusTyping();
  };
  function typed() {
    var text = typing.value;
    typing.value = '';
    Array.from(text).forEach(function(character) {
      push({type: 1, f: [character.codePointAt(0), 0, 0, 0, 0], code: '', key: ''});
    });
  }
  function pointerDown(e) {
    if (e.pointerType === 'touch') page.touched = true;
    focusTyping();
    if (e.pointerType === 'touch') {
      // At the name prompt a tap is for the screen's keyboard, not a click the game would
      // keep for the hall of fame that follows.
      if (touch || page.lineInput) {
        e.preventDefault();
        return;
      }
      var where = at(e);
      touch = {id: e.pointerId, where: where, long: false, timer: 0};
      touch.timer = setTimeout(function() {
        if (!touch) return;
        touch.long = true;
        push({type: 3, f: [2, touch.where[0], touch.where[1]]});
      }, LONG_PRESS_MS);
      push({type: 2, f: [where[0], where[1], 0]});
      e.preventDefault();
      return;
    }
    if (area.setPointerCapture) area.setPointerCapture(e.pointerId);
    var p = at(e);
    push({type: 3, f: [e.buttons & 3, p[0], p[1]]});
    e.preventDefault();
  }
  function pointerUp(e) {
    if (e.pointerType === 'touch') {
      if (!touch || touch.id !== e.pointerId) return;
      clearTimeout(touch.timer);
      var where = touch.where;
      if (!touch.long) push({type: 3, f: [1, where[0], where[1]]});
      push({type: 3, f: [0, where[0], where[1]]});
      touch = null;
      e.preventDefault();
      return;
    }
    var p = at(e);
    push({type: 3, f: [e.buttons & 3, p[0], p[1]]});
  }
  function pointerMove(e) {
    if (e.pointerType === 'touch') return;
    var p = at(e);
    push({type: 3, f: [e.buttons & 3, p[0], p[1]]});
  }

  // The records file, kept as base64 in the storage of the page's origin.
  function encode(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i += 4096) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
    }
    return btoa(text);
  }
  function decode(text) {
    var raw = atob(text);
    var bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }
  // Changed: docs/decisions.md#web-storage-refused
  function refused() {
    page.storageOk = false;
    if (page.storageSaid) return;
    page.storageSaid = true;
    say('This browser does not let the page keep its records: the times of this visit are ' +
        'lost when the page closes.');
  }
  page.fileGet = function(name) {
    if (page.storageOk) {
      try {
        var text = window.localStorage.getItem(FILE_PREFIX + name);
        return text === null ? null : decode(text);
      } catch (e) {
        refused();
      }
    }
    return page.files[name] || null;
  };
  page.fileSet = function(name, bytes) {
    page.files[name] = new Uint8Array(bytes);
    if (!page.storageOk) return;
    try {
      window.localStorage.setItem(FILE_PREFIX + name, encode(page.files[name]));
    } catch (e) {
      refused();
    }
  };
  // Another tab's copy of the game takes part in the same sharing through these locks. The
  // browser lets a lock go only after the page has run on, so a lock the game lets go is kept
  // until then: an open straight after a close takes it again, as the file's lock would be
  // free for it, instead of finding it still held by itself.
  function letGo(id) {
    var held = page.locks[id];
    delete page.locks[id];
    clearTimeout(held.timer);
    held.release();
    return held.finished;
  }
  page.lock = function(exclusive, answer) {
    // Changed: docs/decisions.md#web-no-locks-no-wait and #web-leaving-saves-at-once
    if (!navigator.locks || page.unloading) {
      answer(-1);  // no locks here, or a page that goes cannot wait: held without a lock
      return;
    }
    var mode = exclusive ? 'exclusive' : 'shared';
    var before = [];
    for (var key in page.locks) {
      var idle = page.locks[key];
      if (!idle.idle) continue;
      if (idle.mode === 'exclusive' || mode === 'shared') {
        clearTimeout(idle.timer);
        idle.idle = false;
        answer(Number(key));
        return;
      }
      before.push(letGo(Number(key)));
    }
    var done = false;
    function once(value) {
      if (done) return;
      done = true;
      page.lockWake = null;
      answer(value);
    }
    page.lockWake = once;
    Promise.all(before).then(function() {
      var held = {mode: mode, idle: false, timer: 0, release: null, finished: null};
      held.finished = navigator.locks.request(LOCK_NAME, {mode: mode, ifAvailable: true},
                                              function(lock) {
        if (!lock || done) {
          once(0);
          return undefined;
        }
        var id = ++page.lockCount;
        return new Promise(function(release) {
          held.release = release;
          page.locks[id] = held;
          once(id);
        });
      }).catch(function() { once(0); });
    });
  };
  page.unlock = function(id) {
    var held = page.locks[id];
    if (!held) return;
    held.idle = true;
    held.timer = setTimeout(function() { letGo(id); }, 0);
  };

  function download() {
    var bytes = page.fileGet('vardeks.rec');
    if (!bytes) {
      say('There is no records file yet: it is written when the game starts.');
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = 'vardeks.rec';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    area.focus();
  }
  function uploadChosen() {
    var input = $('upload');
    var file = input.files && input.files[0];
    input.value = '';
    area.focus();
    if (!file || page.ended) return;
    if (!page.storageOk) {
      // The game starts again with the file, and a page that keeps nothing would lose it.
      say('This browser does not let the page keep its records, so it cannot take a records ' +
          'file.');
      return;
    }
    file.arrayBuffer().then(function(buffer) {
      page.upload = new Uint8Array(buffer);
      push({type: 6, f: []});
    });
  }
  // Changed: docs/decisions.md#web-upload-restarts
  // The game has said what it makes of the uploaded file: it becomes the records file, and the
  // game ends as a closed page does, merging this visit's times into it, and starts again.
  page.uploadAccepted = function(message) {
    var bytes = page.upload;
    page.upload = null;
    if (!bytes) return;
    var store = function() {
      page.fileSet('vardeks.rec', bytes);
      page.restartSaid = message || 'The records file was loaded.';
    };
    // The game's own save takes the lock after this one is let go.
    var quit = function() { push({type: 4, f: []}); };
    if (navigator.locks) {
      navigator.locks.request(LOCK_NAME, {mode: 'exclusive'}, store).then(quit);
    } else {
      store();
      quit();
    }
  };

  // Changed: docs/decisions.md#web-exit-offers-play-again
  page.end = function(status) {
    page.ended = true;
    if (page.restartSaid !== null && !page.unloading) {
      try { window.sessionStorage.setItem('vardeks.said', page.restartSaid); } catch (e) {}
      location.reload();
      return;
    }
    $('ended-text').textContent = status === 0 ? 'The game has ended.' :
        'The game has ended: ' + ($('message').textContent || 'status ' + status);
    $('ended').style.display = 'flex';
    area.style.display = 'none';
    $('again').focus();
  };

  page.start = function() {
    area = $('game');
    canvas = $('screen');
    typing = $('typing');
    typing.addEventListener('input', typed);
    page.ctx = canvas.getContext('2d', {alpha: false});
    document.addEventListener('keydown', keyDown);
    area.addEventListener('pointerdown', pointerDown);
    area.addEventListener('pointerup', pointerUp);
    area.addEventListener('pointercancel', pointerUp);
    area.addEventListener('pointermove', pointerMove);
    area.addEventListener('pointerenter', function(e) {
      if (e.pointerType === 'touch') return;
      var p = at(e);
      push({type: 2, f: [p[0], p[1], 1]});
    });
    area.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    window.addEventListener('blur', function() { push({type: 7, f: []}); });
    window.addEventListener('resize', resized);
    document.addEventListener('fullscreenchange', resized);
    document.addEventListener('visibilitychange', function() {
      if (document.hidden) {
        // The sleep's timer stops too: only an event or the page shown again wakes the game.
        page.hiddenSeen = true;
        clearTimeout(page.timer);
      } else {
        rouse();
      }
    });
    // Closing or reloading the page ends the game as closing its window does: the game saves
    // at once, inside this event, without waiting for a lock.
    window.addEventListener('pagehide', function() {
      if (page.ended) return;
      page.unloading = true;
      push({type: 4, f: []});
      if (page.lockWake) page.lockWake(-1);
    });
    window.addEventListener('pageshow', function(e) {
      if (e.persisted && page.ended) location.reload();
    });
    $('fullscreen').addEventListener('click', toggleFullscreen);
    $('download').addEventListener('click', download);
    $('upload').addEventListener('change', uploadChosen);
    $('again').addEventListener('click', function() { location.reload(); });
    try {
      var said = window.sessionStorage.getItem('vardeks.said');
      if (said) {
        window.sessionStorage.removeItem('vardeks.said');
        say(said);
      }
    } catch (e) {}
    area.focus();
    resized();
  };
  page.mode = function(width, height) {
    canvas.width = width;
    canvas.height = height;
    page.image = null;
  };
  page.layout = function(left, top, width, height) {
    var ratio = window.devicePixelRatio || 1;
    canvas.style.left = (left / ratio) + 'px';
    canvas.style.top = (top / ratio) + 'px';
    canvas.style.width = (width / ratio) + 'px';
    canvas.style.height = (height / ratio) + 'px';
  };
  page.put = function(heap, pointer, width, height, x, y, w, h) {
    if (!page.image || page.image.data.buffer !== heap.buffer ||
        page.image.data.byteOffset !== pointer || page.image.width !== width ||
        page.image.height !== height) {
      page.image = new ImageData(new Uint8ClampedArray(heap.buffer, pointer, width * height * 4),
                                 width, height);
    }
    page.ctx.putImageData(page.image, 0, 0, x, y, w, h);
    page.lastPutTime = performance.now();
    if (!page.firstPutAfterKey) page.firstPutAfterKey = page.lastPutTime;
    page.puts++;
    if (!page.firstFrame) page.firstFrame = page.lastPutTime;
  };
  page.next = function() {
    return page.events.shift() || null;
  };
  window.vardeksPage = page;
  Module['onAbort'] = function(what) {
    say('The game has stopped: ' + what);
  };
  return page;
})();
