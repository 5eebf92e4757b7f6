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

  page.parts.push(() => {
    canvas = page.element('screen');
    context = canvas.getContext('2d', {alpha: false});
  });
})(vardeksPage);
