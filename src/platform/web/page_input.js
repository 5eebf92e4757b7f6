// The player's keys, mouse and touch on the game's area, as the game's events, and the
// hidden field that brings up a phone's keyboard for a name.
/* global vardeksPage */
(function input(page) {
  'use strict';

  const LONG_PRESS_MS = 500;
  let area = null;
  let typing = null;
  let touch = null;  // the finger on the game: where, and whether it has become a right press
  page.lastKeyTime = 0;
  page.lineInput = false;  // the game reads a line: a name
  page.touched = false;  // the player has touched the screen

  // Positions in CSS pixels of the game's area.
  function at(e) {
    const box = area.getBoundingClientRect();
    return [Math.round(e.clientX - box.left), Math.round(e.clientY - box.top)];
  }

  page.resized = () => {
    page.push({type: 5, f: [area.clientWidth, area.clientHeight,
                            Math.round((window.devicePixelRatio || 1) * 1000)]});
  };

  function isControl(target) {
    return target && target !== area && target !== document.body && target !== typing &&
        /^(BUTTON|INPUT|LABEL|A)$/.test(target.tagName);
  }

  // A phone's keyboard often names no key: its characters come as the field's input.
  function isComposing(e) {
    return e.isComposing || e.key === 'Process' || e.key === 'Dead' ||
        e.key === 'Unidentified' || e.keyCode === 229;
  }

  function keyDown(e) {
    if (isControl(e.target)) return;  // the controls beside the game keep their own keys
    if (isComposing(e)) return;
    // Changed: docs/decisions.md#web-tab-leaves-the-game
    // The game has no use for Tab: it moves between the game and the page's controls.
    if (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) return;
    if ((e.key === 'Enter' && e.altKey && !e.ctrlKey && !e.metaKey) || e.key === 'F11') {
      e.preventDefault();
      page.toggleFullscreen();
      return;
    }
    const single = Array.from(e.key).length === 1;
    page.lastKeyTime = e.timeStamp;
    page.firstPutAfterKey = 0;
    // The page's own use of the keys (scrolling, going back) is not wanted while the game
    // plays; the browser's shortcuts with Ctrl or the system key stay.
    if (!e.ctrlKey && !e.metaKey && !(e.altKey && !single)) e.preventDefault();
    page.push({type: 1, f: [single ? e.key.codePointAt(0) : 0, e.shiftKey ? 1 : 0,
                            e.ctrlKey ? 1 : 0, e.altKey ? 1 : 0, e.metaKey ? 1 : 0],
               code: e.code || '', key: single ? '' : e.key});
  }

  // Changed: docs/decisions.md#web-touch
  // On a touch screen the name prompt brings up the screen's keyboard, through a field of
  // the page that cannot be seen; a key of a real keyboard never reaches it as text.
  function focusTyping() {
    if (page.lineInput && page.touched) {
      typing.focus();
    } else {
      area.focus();
    }
  }

  // The hidden field is named only while it takes a name, so that a screen reader never
  // takes the game for a field.
  page.setLineInput = (active) => {
    page.lineInput = active;
    if (active) {
      typing.setAttribute('aria-label', 'Your name');
    } else {
      typing.removeAttribute('aria-label');
    }
    focusTyping();
  };

  function typed() {
    const text = typing.value;
    typing.value = '';
    for (const character of text) {
      page.push({type: 1, f: [character.codePointAt(0), 0, 0, 0, 0], code: '', key: ''});
    }
  }

  function buttons(e, where) {
    page.push({type: 3, f: [e.buttons & 3, where[0], where[1]]});
  }

  function touchDown(e) {
    // At the name prompt a tap is for the screen's keyboard, not a click the game would
    // keep for the hall of fame that follows.
    if (touch || page.lineInput) return;
    const where = at(e);
    touch = {id: e.pointerId, where: where, long: false, timer: 0};
    touch.timer = setTimeout(() => {
      if (!touch) return;
      touch.long = true;
      page.push({type: 3, f: [2, touch.where[0], touch.where[1]]});
    }, LONG_PRESS_MS);
    page.push({type: 2, f: [where[0], where[1], 0]});
  }

  function touchUp(e) {
    if (!touch || touch.id !== e.pointerId) return false;
    clearTimeout(touch.timer);
    const where = touch.where;
    if (!touch.long) page.push({type: 3, f: [1, where[0], where[1]]});
    page.push({type: 3, f: [0, where[0], where[1]]});
    touch = null;
    // Only now, so that the area does not move under the finger: its positions are where it
    // was before.
    showTouchKeys();
    return true;
  }

  // Changed: docs/decisions.md#web-touch-keys
  // A touch screen shows the game's keys: the cell cursor's moves, uncover, mark, uncover
  // around, Esc and Enter, for every cell of a field whose cells are far smaller than a finger.
  function showTouchKeys() {
    if (document.body.classList.contains('touch')) return;
    document.body.classList.add('touch');
  }

  function padPressed(button) {
    const character = button.dataset.char;
    if (character) {
      page.push({type: 1, f: [character.codePointAt(0), 0, 0, 0, 0],
                 code: 'Key' + character.toUpperCase(), key: ''});
    } else {
      page.push({type: 1, f: [0, 0, 0, 0, 0], code: button.dataset.key,
                 key: button.dataset.key});
    }
  }

  function startPad() {
    const pad = page.element('pad');
    // The game keeps the focus: a name being typed keeps its field.
    pad.addEventListener('pointerdown', (e) => e.preventDefault());
    pad.addEventListener('click', (e) => {
      const button = e.target.closest('button');
      if (button) padPressed(button);
    });
    if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showTouchKeys();
  }

  function pointerDown(e) {
    if (e.pointerType === 'touch') page.touched = true;
    focusTyping();
    if (e.pointerType === 'touch') {
      touchDown(e);
    } else {
      if (area.setPointerCapture) area.setPointerCapture(e.pointerId);
      buttons(e, at(e));
    }
    e.preventDefault();
  }

  function pointerUp(e) {
    if (e.pointerType !== 'touch') {
      buttons(e, at(e));
    } else if (touchUp(e)) {
      e.preventDefault();
    }
  }

  function pointerMove(e) {
    if (e.pointerType !== 'touch') buttons(e, at(e));
  }

  function pointerEnter(e) {
    if (e.pointerType === 'touch') return;
    const where = at(e);
    page.push({type: 2, f: [where[0], where[1], 1]});
  }

  page.parts.push(() => {
    area = page.element('game');
    typing = page.element('typing');
    typing.addEventListener('input', typed);
    document.addEventListener('keydown', keyDown);
    area.addEventListener('pointerdown', pointerDown);
    area.addEventListener('pointerup', pointerUp);
    area.addEventListener('pointercancel', pointerUp);
    area.addEventListener('pointermove', pointerMove);
    area.addEventListener('pointerenter', pointerEnter);
    area.addEventListener('contextmenu', (e) => e.preventDefault());
    window.addEventListener('blur', () => page.push({type: 7, f: []}));
    // The area changes with the window, the full screen and the touch keys shown.
    if (window.ResizeObserver) {
      new ResizeObserver(page.resized).observe(area);
    } else {
      window.addEventListener('resize', page.resized);
    }
    document.addEventListener('fullscreenchange', page.resized);
    startPad();
  });
})(vardeksPage);
