// The game's picture on the page's canvas: its size in each mode, its place in the game's
// area, and the rectangles the game changed.
/* global vardeksPage */
(function drawing(page) {
  'use strict';

  let canvas = null;
  let context = null;
  let image = null;
  page.firstFrame = 0;
  page.lastPutTime = 0;
  page.firstPutAfterKey = 0;
  page.puts = 0;

  page.mode = (width, height) => {
    canvas.width = width;
    canvas.height = height;
    image = null;
  };

  page.layout = (left, top, width, height) => {
    const ratio = window.devicePixelRatio || 1;
    canvas.style.left = left / ratio + 'px';
    canvas.style.top = top / ratio + 'px';
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
  };

  // The game's pixels are seen in place, in its memory, for as long as that memory stays.
  function imageOf(heap, pointer, width, height) {
    if (!image || image.data.buffer !== heap.buffer || image.data.byteOffset !== pointer ||
        image.width !== width || image.height !== height) {
      image = new ImageData(new Uint8ClampedArray(heap.buffer, pointer, width * height * 4),
                            width, height);
    }
    return image;
  }

  page.put = (heap, pointer, width, height, x, y, w, h) => {
    context.putImageData(imageOf(heap, pointer, width, height), 0, 0, x, y, w, h);
    page.lastPutTime = performance.now();
    if (!page.firstPutAfterKey) page.firstPutAfterKey = page.lastPutTime;
    page.puts++;
    if (!page.firstFrame) page.firstFrame = page.lastPutTime;
  };

  // The screen's text, a row an element, for a screen reader; the bright rows (a menu's item
  // chosen) are the current ones. What a change brings is said politely.
  page.screenText = (text, bright, news, cell) => {
    const rows = page.element('screen-text');
    const lines = text.split('\n');
    while (rows.children.length < lines.length) rows.appendChild(document.createElement('div'));
    while (rows.children.length > lines.length) rows.lastChild.remove();
    lines.forEach((line, i) => {
      const row = rows.children[i];
      if (row.textContent !== line) row.textContent = line;
      if (bright[i] === '1') {
        row.setAttribute('aria-current', 'true');
      } else {
        row.removeAttribute('aria-current');
      }
    });
    page.element('screen-cell').textContent = cell;
    if (news) page.element('screen-news').textContent = news;
  };

  page.parts.push(() => {
    canvas = page.element('screen');
    context = canvas.getContext('2d', {alpha: false});
  });
})(vardeksPage);
