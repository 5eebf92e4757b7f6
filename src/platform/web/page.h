#pragma once
// The page's side of the web backend, written in web_page.js: the C names of its functions.
// Sizes and positions are in the canvas's device pixels unless they say otherwise.

#include <cstdint>

extern "C" {

// Sets up the canvas and the page's event listeners.
void vardeks_page_start(void);
// The picture's size in a new mode.
void vardeks_page_mode(int width, int height);
// Puts a rectangle of the RGBA picture (width x height pixels) on the canvas.
void vardeks_page_put(const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h);
// Places the canvas in the game's area of the page, in device pixels of that area.
void vardeks_page_layout(int left, int top, int width, int height);
// The next event, 0 when there is none. fields: up to six numbers; code and key: NUL-ended
// names of a key event.
int vardeks_page_next_event(int* fields, char* code, int codeSize, char* key, int keySize);
// Hands the page back to the browser for at most that long, until an event arrives.
void vardeks_page_wait(int milliseconds);
// The bytes an upload or download event brings (web::PageBytes): their size and a copy.
int vardeks_page_bytes_size(int which);
void vardeks_page_bytes_copy(int which, std::uint8_t* bytes, int size);
// The answer to an upload: what is wrong with the file, or (fault "") the file to store,
// after which the game ends as a closed page does and starts again with it.
void vardeks_page_upload_answer(const char* fault, const std::uint8_t* file, int size);
// The file a download event asked for.
void vardeks_page_download_answer(const std::uint8_t* file, int size);
// Whether a test seed was given in the page's address, and its value.
int vardeks_page_seed(double* seed);
// A message to the player beside the game's screen, and in the browser's console (a fatal
// one as an error).
void vardeks_page_message(const char* text, int fatal);
// The program has ended with this status.
void vardeks_page_ended(int status);
// The screen's text: its rows one a line, whether each is bright ('1' or '0' a row), what
// its last change said ("" when it is not to be said), and the current cell in words.
void vardeks_page_screen_text(const char* text, const char* bright, const char* news,
                              const char* cell);
// Line input starts or ends (a phone's keyboard is offered while a name is typed).
void vardeks_page_line_input(int active);

// The stored files: the size of one (-1 when there is none), its bytes, and a new content.
int vardeks_page_file_size(const char* name);
void vardeks_page_file_read(const char* name, std::uint8_t* bytes, int size);
void vardeks_page_file_store(const char* name, const std::uint8_t* bytes, int size);
// Takes the lock of the stored files, shared or exclusive, without waiting for another
// copy that holds it: a lock number, or 0 when another copy's lock excludes it.
int vardeks_page_lock(int exclusive);
void vardeks_page_unlock(int lock);

// The replays kept in the page's storage, ASCII texts by name. Each call that gives a text
// answers its length and copies it when `size` holds it: the names one a line, a kept one's
// text (-1 when there is none), and the replay the page was opened to watch (-1 when none).
int vardeks_page_replay_names(char* text, int size);
int vardeks_page_replay_read(const char* name, char* text, int size);
int vardeks_page_replay_to_watch(char* text, int size);
// Keeps one in place of any of that name: 0 kept, 1 past the page's room for replays, 2 the
// browser would not keep it.
int vardeks_page_replay_keep(const char* name, const char* text, int size);
void vardeks_page_replay_remove(const char* name);
// Whether the page keeps replays: a page with a test seed keeps none unless asked to.
int vardeks_page_keeps_replays(void);
}

namespace vardeks::web {

// The kinds of vardeks_page_next_event.
enum PageEvent {
  kPageNone = 0,
  kPageKey = 1,      // fields: character, shift, ctrl, alt, meta
  kPagePointer = 2,  // fields: x, y (CSS pixels of the game's area), entered
  kPageButtons = 3,  // fields: buttons (bit 0 left, bit 1 right), x, y
  kPageQuit = 4,
  kPageResize = 5,  // fields: width, height (CSS pixels), device pixels per 1000 CSS pixels
  kPageUpload = 6,  // the bytes: kUploadedBytes and kStoredBytes
  kPageBlur = 7,
  kPageDownload = 8,  // the bytes: kDownloadedBytes
};

// The bytes of vardeks_page_bytes_size and vardeks_page_bytes_copy.
enum PageBytes {
  kUploadedBytes = 0,
  kStoredBytes = 1,      // the stored file, as an upload found it
  kDownloadedBytes = 2,  // the stored file, as a download found it
};

}  // namespace vardeks::web
