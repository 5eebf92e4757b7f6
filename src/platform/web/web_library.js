// The C functions of the web backend (page.h), over the page of web_page.js and its parts.
// Emscripten copies each function's text into the program: they stay function expressions.
mergeInto(LibraryManager.library, {
  vardeks_page_start: function() { vardeksPage.start(); },
  vardeks_page_mode: function(width, height) { vardeksPage.mode(width, height); },
  vardeks_page_put: function(rgba, width, height, x, y, w, h) {
    vardeksPage.put(HEAPU8, rgba, width, height, x, y, w, h);
  },
  vardeks_page_layout: function(left, top, width, height) {
    vardeksPage.layout(left, top, width, height);
  },
  vardeks_page_next_event: function(fields, code, codeSize, key, keySize) {
    const event = vardeksPage.next();
    if (!event) return 0;
    for (let i = 0; i < 6; ++i) HEAP32[(fields >> 2) + i] = event.f[i] || 0;
    stringToUTF8(event.code || '', code, codeSize);
    stringToUTF8(event.key || '', key, keySize);
    return event.type;
  },
  vardeks_page_wait__deps: ['$Asyncify'],
  vardeks_page_wait: function(milliseconds) {
    return Asyncify.handleSleep((wakeUp) => vardeksPage.sleep(milliseconds, wakeUp));
  },
  vardeks_page_bytes_size: function(which) {
    const bytes = vardeksPage.brought[which];
    return bytes ? bytes.length : 0;
  },
  vardeks_page_bytes_copy: function(which, bytes, size) {
    const brought = vardeksPage.brought[which];
    if (brought) HEAPU8.set(brought.subarray(0, size), bytes);
  },
  vardeks_page_upload_answer: function(fault, file, size) {
    vardeksPage.uploadAnswered(UTF8ToString(fault), HEAPU8.slice(file, file + size));
  },
  vardeks_page_download_answer: function(file, size) {
    vardeksPage.downloadAnswered(HEAPU8.slice(file, file + size));
  },
  vardeks_page_seed: function(seed) {
    const value = vardeksPage.testSeed();
    if (value === null) return 0;
    HEAPF64[seed >> 3] = value;
    return 1;
  },
  vardeks_page_message: function(text, fatal) {
    const said = UTF8ToString(text);
    if (fatal) {
      console.error(said);
    } else {
      console.log(said);
    }
    vardeksPage.say(said);
  },
  vardeks_page_ended: function(status) { vardeksPage.end(status); },
  vardeks_page_screen_text: function(text, bright, news, cell) {
    vardeksPage.screenText(UTF8ToString(text), UTF8ToString(bright), UTF8ToString(news),
                           UTF8ToString(cell));
  },
  vardeks_page_line_input: function(active) { vardeksPage.setLineInput(!!active); },
  vardeks_page_file_size: function(name) {
    const bytes = vardeksPage.fileGet(UTF8ToString(name));
    return bytes ? bytes.length : -1;
  },
  vardeks_page_file_read: function(name, bytes, size) {
    const stored = vardeksPage.fileGet(UTF8ToString(name));
    if (stored) HEAPU8.set(stored.subarray(0, size), bytes);
  },
  vardeks_page_file_store: function(name, bytes, size) {
    vardeksPage.fileSet(UTF8ToString(name), HEAPU8.subarray(bytes, bytes + size));
  },
  vardeks_page_lock__deps: ['$Asyncify'],
  vardeks_page_lock: function(exclusive) {
    return Asyncify.handleSleep((wakeUp) => vardeksPage.lock(exclusive, wakeUp));
  },
  vardeks_page_unlock: function(lock) { vardeksPage.unlock(lock); },
  // A replay is ASCII: one character a byte, both ways.
  vardeks_page_replay_names: function(text, size) {
    return vardeksPage.giveText(vardeksPage.replayNames().join('\n'), HEAPU8, text, size);
  },
  vardeks_page_replay_read: function(name, text, size) {
    return vardeksPage.giveText(vardeksPage.replayGet(UTF8ToString(name)), HEAPU8, text, size);
  },
  vardeks_page_replay_to_watch: function(text, size) {
    return vardeksPage.giveText(vardeksPage.toWatch, HEAPU8, text, size);
  },
  vardeks_page_replay_keep: function(name, text, size) {
    return vardeksPage.replayKeep(UTF8ToString(name), HEAPU8.subarray(text, text + size));
  },
  vardeks_page_replay_remove: function(name) { vardeksPage.replayRemove(UTF8ToString(name)); },
  vardeks_page_keeps_replays: function() { return vardeksPage.keepsReplays ? 1 : 0; },
});
