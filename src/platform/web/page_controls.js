// The controls beside the game's screen: the full screen, the records file downloaded and
// uploaded, the page shown when the game has ended, and the page's leaving.
/* global vardeksPage */
(function controls(page) {
  'use strict';

  const SAID_KEY = 'vardeks.said';
  let area = null;
  page.restartSaid = null;

  page.toggleFullscreen = () => {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (area.requestFullscreen) {
      area.requestFullscreen().catch(() => {});
    }
    area.focus();
  };

  page.saveAs = saveAs;
  function saveAs(bytes, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  const RECORDS = 'vardeks.rec';
  // An uploaded file, the stored one it is merged into and the stored one a download is made
  // from, for the game to read (web::PageBytes).
  page.brought = [null, null, null];
  let downloading = false;
  let uploadDone = null;  // lets the stored file's lock go once the game has answered
  let uploadedSettings = null;  // the settings of an upload, taken when the page starts again

  // Runs the work, which gives a promise, under the stored file's exclusive lock.
  function underLock(work) {
    if (!navigator.locks) return work();
    return navigator.locks.request(page.LOCK_NAME, {mode: 'exclusive'}, work);
  }

  // Changed: docs/decisions.md#web-download-is-what-exit-saves
  // While the game runs it makes the file: what the exit would save now. After the exit the
  // stored file is that.
  function download() {
    const stored = page.fileGet(RECORDS);
    area.focus();
    if (page.ended) {
      if (stored) {
        saveAs(stored, RECORDS);
      } else {
        page.say('There is no records file yet: it is written when the game starts.');
      }
      return;
    }
    if (downloading) return;
    downloading = true;
    page.brought[2] = stored;
    page.push({type: 8, f: []});
  }

  page.downloadAnswered = (file) => {
    downloading = false;
    page.brought[2] = null;
    saveAs(file, RECORDS);
  };

  // Changed: docs/decisions.md#web-upload-merges
  // The game reads the upload and the stored file, taken under the lock, and answers.
  function upload(bytes) {
    underLock(() => new Promise((done) => {
      uploadDone = done;
      page.brought[0] = bytes;
      page.brought[1] = page.fileGet(RECORDS);
      page.push({type: 6, f: []});
    }));
  }

  function uploadChosen() {
    const input = page.element('upload');
    const file = input.files && input.files[0];
    input.value = '';
    area.focus();
    if (!file || page.ended || uploadDone) return;
    if (!page.storageOk) {
      // The game starts again with the file, and a page that keeps nothing would lose it.
      page.say('This browser does not let the page keep its records, so it cannot take a ' +
               'records file.');
      return;
    }
    file.arrayBuffer().then((buffer) => upload(new Uint8Array(buffer)));
  }

  // Changed: docs/decisions.md#web-upload-restarts
  // The merged file is stored and the game ends as a closed page does, merging this visit's
  // times into it, and starts again with it.
  function keepUpload(file) {
    const before = page.fileGet(RECORDS);
    if (!page.fileSet(RECORDS, file)) {
      if (before) page.files[RECORDS] = before;
      page.say('The browser would not keep the records file: nothing stored was changed.');
      return false;
    }
    uploadedSettings = file.slice(0, 12);
    page.restartSaid = 'The records file was merged into the hall of fame kept here: no time ' +
        'stored here or won in this visit was lost, and its settings were taken.';
    return true;
  }

  page.uploadAnswered = (fault, file) => {
    const done = uploadDone;
    page.brought[0] = null;
    page.brought[1] = null;
    const kept = fault === '' && keepUpload(file);
    if (fault !== '') page.say(fault + ' The file was not taken: nothing stored was changed.');
    uploadDone = null;
    done();
    // The game's own save takes the lock after this one is let go.
    if (kept) page.push({type: 4, f: []});
  };

  // The game's exit wrote its own settings: the upload's stand in their place.
  function takeUploadedSettings() {
    return underLock(() => {
      const stored = page.fileGet(RECORDS);
      if (stored && uploadedSettings) {
        stored.set(uploadedSettings, 0);
        page.fileSet(RECORDS, stored);
      }
      return Promise.resolve();
    });
  }

  // Changed: docs/decisions.md#web-exit-offers-play-again
  function restart() {
    try {
      window.sessionStorage.setItem(SAID_KEY, page.restartSaid);
    } catch (e) {
      // Without the session's storage the new page starts without the message.
    }
    takeUploadedSettings().then(() => location.reload());
  }

  page.end = (status) => {
    page.ended = true;
    if (page.restartSaid !== null && !page.unloading) {
      restart();
      return;
    }
    const what = page.watching ? 'The replay' : 'The game';
    page.element('ended-text').textContent = status === 0 ? what + ' has ended.' :
        what + ' has ended: ' + (page.element('message').textContent || 'status ' + status);
    page.element('ended').style.display = 'flex';
    area.style.display = 'none';
    // The game merges an upload into its hall of fame: without a game nothing can.
    const uploadButton = page.element('upload-button');
    uploadButton.disabled = true;
    uploadButton.title = 'Play again to upload a records file';
    uploadButton.textContent = 'Upload records (play again first)';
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

  // After one visit the page loads from the files its service worker keeps; registered once
  // the page has loaded, so that the first frame does not wait for it.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    const register = () => {
      navigator.serviceWorker.register('service_worker.js').catch(() => {
        // A page served where workers are not allowed plays as before, online only.
      });
    };
    if (document.readyState === 'complete') {
      register();
    } else {
      window.addEventListener('load', register);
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
    page.element('upload-button').addEventListener('click', () => page.element('upload').click());
    page.element('again').addEventListener('click', () => location.reload());
    sayWhatWasSaidBefore();
    keepForOffline();
    area.focus();
    page.resized();
  });
})(vardeksPage);
