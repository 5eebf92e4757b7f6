// The lock of the stored records file, through the browser's locks, in which another tab's
// copy of the game takes part. The browser lets a lock go only after the page has run on, so
// a lock the game lets go is kept until then: an open straight after a close takes it again,
// as the file's lock would be free for it, instead of finding it still held by itself.
/* global vardeksPage */
(function locks(page) {
  'use strict';

  page.LOCK_NAME = page.seeded ? 'vardeks-seeded.rec' : 'vardeks.rec';
  page.lockWake = null;  // the game waiting for a lock's answer
  const held = new Map();  // lock number: {mode, idle, timer, release, finished}
  let lockCount = 0;

  function letGo(id) {
    const lock = held.get(id);
    held.delete(id);
    clearTimeout(lock.timer);
    lock.release();
    return lock.finished;
  }

  // A lock the game let go a moment ago that serves this request again, or the promises of
  // the ones that must be let go first.
  function reuseIdle(mode, answer) {
    const before = [];
    for (const id of Array.from(held.keys())) {
      const lock = held.get(id);
      if (!lock.idle) continue;
      if (lock.mode === 'exclusive' || mode === 'shared') {
        clearTimeout(lock.timer);
        lock.idle = false;
        answer(id);
        return null;
      }
      before.push(letGo(id));
    }
    return before;
  }

  function request(mode, once) {
    const lock = {mode: mode, idle: false, timer: 0, release: null, finished: null};
    lock.finished = navigator.locks.request(page.LOCK_NAME, {mode: mode, ifAvailable: true},
                                            (granted) => {
      if (!granted || once.done) {
        once(0);
        return undefined;
      }
      const id = ++lockCount;
      return new Promise((release) => {
        lock.release = release;
        held.set(id, lock);
        once(id);
      });
    }).catch(() => once(0));
  }

  page.lock = (exclusive, answer) => {
    // Changed: docs/decisions.md#web-no-locks-no-wait and #web-leaving-saves-at-once
    if (!navigator.locks || page.unloading) {
      answer(-1);  // no locks here, or a page that goes cannot wait: held without a lock
      return;
    }
    const mode = exclusive ? 'exclusive' : 'shared';
    const before = reuseIdle(mode, answer);
    if (!before) return;
    const once = (value) => {
      if (once.done) return;
      once.done = true;
      page.lockWake = null;
      answer(value);
    };
    once.done = false;
    page.lockWake = once;
    Promise.all(before).then(() => request(mode, once));
  };

  page.unlock = (id) => {
    const lock = held.get(id);
    if (!lock) return;
    lock.idle = true;
    lock.timer = setTimeout(() => letGo(id), 0);
  };
})(vardeksPage);
