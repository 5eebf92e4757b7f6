// The page around the game: the state that its parts share, the queue of the player's events,
// the sleep that hands the page back to the browser, and the start of every part. The parts
// are page_drawing.js, page_input.js, page_storage.js, page_locks.js and page_controls.js,
// each adding its functions to this object.
const vardeksPage = {
  events: [],
  wake: null,  // the sleeping game's wake-up, while it sleeps
  timer: 0,
  wakes: 0,  // the game's sleeps ended, for the bench
  hiddenWakes: 0,
  hiddenSeen: false,
  unloading: false,
  ended: false,
  parts: [],  // each part's start, run once the page's elements are there
};

(function core(page) {
  'use strict';

  page.element = (id) => document.getElementById(id);

  function rouse() {
    if (!page.wake) return;
    page.wakes++;
    if (document.hidden) page.hiddenWakes++;
    const wake = page.wake;
    page.wake = null;
    clearTimeout(page.timer);
    wake();
  }

  page.push = (event) => {
    page.events.push(event);
    rouse();
  };

  page.sleep = (ms, wakeUp) => {
    page.wake = wakeUp;
    // Changed: docs/decisions.md#web-hidden-page-sleeps
    // A hidden page wakes only for an event or for being shown again: its clock ticks fall
    // due meanwhile and are handled as late ones when it comes back.
    if (!document.hidden) page.timer = setTimeout(rouse, ms);
  };

  page.next = () => page.events.shift() || null;

  // The seed of the random numbers given in the page's address, for tests only; null when
  // there is none.
  page.testSeed = () => {
    const value = new URLSearchParams(location.search).get('seed');
    if (value === null || value === '' || !isFinite(Number(value))) return null;
    return Number(value);
  };
  // Changed: docs/decisions.md#web-seeded-page-keeps-its-own-file
  page.seeded = page.testSeed() !== null;

  page.say = (text) => {
    page.element('message').textContent = text;
  };

  function visibilityChanged() {
    if (document.hidden) {
      // The sleep's timer stops too: only an event or the page shown again wakes the game.
      page.hiddenSeen = true;
      clearTimeout(page.timer);
    } else {
      rouse();
    }
  }

  page.start = () => {
    document.addEventListener('visibilitychange', visibilityChanged);
    page.parts.forEach((start) => start());
  };

  window.vardeksPage = page;
  Module['onAbort'] = (what) => page.say('The game has stopped: ' + what);
})(vardeksPage);
