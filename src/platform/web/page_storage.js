// The records file, kept as base64 in the storage of the page's origin; what the browser
// will not keep is held in the page for as long as it lives. A page with a test seed keeps
// its files under names of their own, which a player's page never reads, so that what a
// test plays never enters the player's hall of fame.
/* global vardeksPage */
(function storage(page) {
  'use strict';

  const FILE_PREFIX = page.seeded ? 'vardeks-seeded/' : 'vardeks/';
  page.storageOk = true;
  page.storageSaid = false;
  page.files = {};  // what could not be kept in the storage

  page.storageKey = (name) => FILE_PREFIX + name;

  function encode(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 4096) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
    }
    return btoa(text);
  }

  function decode(text) {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // Changed: docs/decisions.md#web-storage-refused
  function refused() {
    page.storageOk = false;
    if (page.storageSaid) return;
    page.storageSaid = true;
    page.say('This browser does not let the page keep its records: the times of this visit ' +
             'are lost when the page closes.');
  }

  page.fileGet = (name) => {
    if (page.storageOk) {
      try {
        const text = window.localStorage.getItem(page.storageKey(name));
        return text === null ? null : decode(text);
      } catch (e) {
        refused();
      }
    }
    return page.files[name] || null;
  };

  // Whether the browser's storage keeps what was set.
  page.fileSet = (name, bytes) => {
    page.files[name] = new Uint8Array(bytes);
    if (!page.storageOk) return false;
    try {
      window.localStorage.setItem(page.storageKey(name), encode(page.files[name]));
      return true;
    } catch (e) {
      refused();
      return false;
    }
  };
})(vardeksPage);
