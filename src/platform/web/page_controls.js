// The controls beside the game's screen: the full screen, the records file downloaded and
// uploaded, the page shown when the game has ended, and the page's leaving.
/* global vardeksPage */
(function controls(page) {
  'use strict';

  const SAID_KEY = 'vardeks.said';
  let area = null;
  page.upload = null;
  page.restartSaid = null;

  page.toggleFullscreen = () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (area.requestFullscreen) {
      area.requestFullscreen().catch(() => {});
    }
    area.focus();
  };

  function saveAs(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  function download() {
    const bytes = page.fileGet('vardeks.rec');
    if (bytes) {
      saveAs(bytes, 'vardeks.rec');
    } else {
      page.say('There is no records file yet: it is written when the game starts.');
    }
    area.focus();
  }

  function uploadChosen() {
    const input = page.element('upload');
    const file = input.files && input.files[0];
    input.value = '';
    area.focus();
    if (!file || page.ended) return;
    if (!page.storageOk) {
      // The game starts again with the file, and a page that keeps nothing would lose it.
      page.say('This browser does not let the page keep its records, so it cannot take a ' +
               'records file.');
      return;
    }
    file.arrayBuffer().then((buffer) => {
      page.upload = new Uint8Array(buffer);
      page.push({type: 6, f: []});
    });
  }

  // Changed: docs/decisions.md#web-upload-restarts
  // The game has said what it makes of the uploaded file: it becomes the records file, and
  // the game ends as a closed page does, merging this visit's times into it, and starts again.
  page.uploadAccepted = (message) => {
    const bytes = page.upload;
    page.upload = null;
    if (!bytes) return;
    const store = () => {
      page.fileSet('vardeks.rec', bytes);
      page.restartSaid = message || 'The records file was loaded.';
    };
    // The game's own save takes the lock after this one is let go.
    const quit = () => page.push({type: 4, f: []});
    if (navigator.locks) {
      navigator.locks.request(page.LOCK_NAME, {mode: 'exclusive'}, store).then(quit);
    } else {
      store();
      quit();
    }
  };

  // Changed: docs/decisions.md#web-exit-offers-play-again
  page.end = (status) => {
    page.ended = true;
    if (page.restartSaid !== null && !page.unloading) {
      try {
        window.sessionStorage.setItem(SAID_KEY, page.restartSaid);
      } catch (e) {
        // Without the session's storage the new page starts without the message.
      }
      location.reload();
      return;
    }
    page.element('ended-text').textContent = status === 0 ? 'The game has ended.' :
        'The game has ended: ' + (page.element('message').textContent || 'status ' + status);
    page.element('ended').style.display = 'flex';
    area.style.display = 'none';
    page.element('again').focus();
  };

  // Closing or reloading the page ends the game as closing its window does: the game saves
  // at once, inside this event, without waiting for a lock.
  function leaving() {
    if (page.ended) return;
    page.unloading = true;
    page.push({type: 4, f: []});
    if (page.lockWake) page.lockWake(-1);
  }

  function sayWhatWasSaidBefore() {
    try {
      const said = window.sessionStorage.getItem(SAID_KEY);
      if (said) {
        window.sessionStorage.removeItem(SAID_KEY);
        page.say(said);
      }
    } catch (e) {
      // Without the session's storage nothing was kept to say.
    }
  }

  page.parts.push(() => {
    area = page.element('game');
    window.addEventListener('pagehide', leaving);
    window.addEventListener('pageshow', (e) => {
      if (e.persisted && page.ended) location.reload();
    });
    page.element('fullscreen').addEventListener('click', page.toggleFullscreen);
    page.element('download').addEventListener('click', download);
    page.element('upload').addEventListener('change', uploadChosen);
    page.element('again').addEventListener('click', () => location.reload());
    sayWhatWasSaidBefore();
    area.focus();
    page.resized();
  });
})(vardeksPage);
