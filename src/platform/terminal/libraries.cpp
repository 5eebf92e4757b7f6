/*
 * Stands in for the functions of chafa, GLib, libtermkey and zlib that the terminal code calls: a
 * definition here looks up the real function by name on its first call, keeps the pointer and
 * passes the arguments on. The Library records hold the handles, which LoadLibraries and Find
 * share. LoadLibraries opens the libraries ahead of use and reports a failure as text; Find opens
 * one on demand and aborts the program when it cannot. Calling LoadLibraries before the first
 * forwarded function is therefore what lets a caller handle a missing library.
 */
#include "platform/terminal/libraries.h"

#include <chafa.h>
#include <dlfcn.h>
#include <termkey.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace vardeks::terminal {

namespace {

struct Library {
  const char* soname;
  // The Debian package that brings it, for the player to install.
  const char* package;
  // Null until dlopen succeeds, so a failed attempt can be repeated. It is not closed afterwards:
  // the forwarders store pointers into the library, which would dangle if it were unloaded.
  void* handle = nullptr;
};

// The sonames the headers were built for. GLib comes with libchafa, which needs it.
Library chafaLibrary{"libchafa.so.0", "libchafa0"};
Library termkeyLibrary{"libtermkey.so.1", "libtermkey1"};
Library zlibLibrary{"libz.so.1", "zlib1g"};

// An open library returns true at once. `error` is written on failure and left as it was on
// success, which Find relies on to tell its two failures apart.
bool Open(Library& library, std::string& error) {
  // RTLD_NOW resolves the library's undefined functions here, so that a missing one fails where it
  // can be reported, not in the middle of a game. RTLD_LOCAL keeps its symbols out of the lookup
  // of libraries loaded later.
  if (library.handle == nullptr) library.handle = dlopen(library.soname, RTLD_NOW | RTLD_LOCAL);
  if (library.handle != nullptr) return true;
  // dlerror clears its message as it returns it and may return null, so it is read once and tested
  // before it goes into the string.
  const char* reason = dlerror();
  error = std::string("the terminal needs ") + library.soname + " (install the package " +
          library.package + "): " + (reason != nullptr ? reason : "it cannot be loaded");
  return false;
}

// The real function, from the library; a function that cannot be found is a broken
// installation, and the game cannot go on in the terminal it has taken over.
template <typename Function>
Function Find(Library& library, const char* name) {
  std::string error;
  // Asking dlsym with the library's own handle finds the function there or in the libraries it
  // depends on, not the forwarder of the same name in this program.
  void* found = Open(library, error) ? dlsym(library.handle, name) : nullptr;
  if (found == nullptr) {
    // An empty `error` means that the library opened but lacks the function: then the function's
    // name is printed, otherwise Open's reason.
    std::fprintf(stderr, "vardeks: %s\n", error.empty() ? name : error.c_str());
    std::abort();
  }
  return reinterpret_cast<Function>(found);
}

}  // namespace

// Stops at the first library that fails, so `error` names that one even if a later one is missing
// too; those opened before it stay open. The functions are not looked up here, so one that a
// library lacks shows up at its first call.
bool LoadLibraries(std::string& error) {
  return Open(chafaLibrary, error) && Open(termkeyLibrary, error) && Open(zlibLibrary, error);
}

}  // namespace vardeks::terminal

// Each definition has the header's declaration, which the compiler holds it to.
#define VARDEKS_FORWARD(library, result, name, parameters, arguments)                 \
  extern "C" result name parameters {                                                 \
    static auto real = vardeks::terminal::Find<result(*) parameters>(library, #name); \
    return real arguments;                                                            \
  }

using vardeks::terminal::chafaLibrary;
using vardeks::terminal::termkeyLibrary;
using vardeks::terminal::zlibLibrary;

// In the expansion `real` is a local static: Find runs on the first call, and later calls go
// straight through the pointer. The parameter and argument lists stand in parentheses, so that
// their commas do not split the macro's arguments; a function without parameters pairs `(void)`
// with `()`.
VARDEKS_FORWARD(chafaLibrary, ChafaCanvasConfig*, chafa_canvas_config_new, (void), ())
VARDEKS_FORWARD(chafaLibrary, void, chafa_canvas_config_set_canvas_mode,
                (ChafaCanvasConfig * config, ChafaCanvasMode mode), (config, mode))
VARDEKS_FORWARD(chafaLibrary, void, chafa_canvas_config_set_cell_geometry,
                (ChafaCanvasConfig * config, gint width, gint height), (config, width, height))
VARDEKS_FORWARD(chafaLibrary, void, chafa_canvas_config_set_dither_mode,
                (ChafaCanvasConfig * config, ChafaDitherMode mode), (config, mode))
VARDEKS_FORWARD(chafaLibrary, void, chafa_canvas_config_set_geometry,
                (ChafaCanvasConfig * config, gint width, gint height), (config, width, height))
VARDEKS_FORWARD(chafaLibrary, void, chafa_canvas_config_set_pixel_mode,
                (ChafaCanvasConfig * config, ChafaPixelMode mode), (config, mode))
VARDEKS_FORWARD(chafaLibrary, void, chafa_canvas_config_set_preprocessing_enabled,
                (ChafaCanvasConfig * config, gboolean enabled), (config, enabled))
VARDEKS_FORWARD(chafaLibrary, void, chafa_canvas_config_set_symbol_map,
                (ChafaCanvasConfig * config, const ChafaSymbolMap* map), (config, map))
VARDEKS_FORWARD(chafaLibrary, void, chafa_canvas_config_set_work_factor,
                (ChafaCanvasConfig * config, gfloat factor), (config, factor))
VARDEKS_FORWARD(chafaLibrary, void, chafa_canvas_config_unref, (ChafaCanvasConfig * config),
                (config))
VARDEKS_FORWARD(chafaLibrary, ChafaCanvas*, chafa_canvas_new, (const ChafaCanvasConfig* config),
                (config))
VARDEKS_FORWARD(chafaLibrary, void, chafa_canvas_unref, (ChafaCanvas * canvas), (canvas))
VARDEKS_FORWARD(chafaLibrary, void, chafa_canvas_draw_all_pixels,
                (ChafaCanvas * canvas, ChafaPixelType type, const guint8* pixels, gint width,
                 gint height, gint rowstride),
                (canvas, type, pixels, width, height, rowstride))
VARDEKS_FORWARD(chafaLibrary, gunichar, chafa_canvas_get_char_at,
                (ChafaCanvas * canvas, gint x, gint y), (canvas, x, y))
VARDEKS_FORWARD(chafaLibrary, void, chafa_canvas_get_colors_at,
                (ChafaCanvas * canvas, gint x, gint y, gint* fg, gint* bg), (canvas, x, y, fg, bg))
VARDEKS_FORWARD(chafaLibrary, GString*, chafa_canvas_print,
                (ChafaCanvas * canvas, ChafaTermInfo* info), (canvas, info))
VARDEKS_FORWARD(chafaLibrary, void, chafa_set_n_threads, (gint n), (n))
VARDEKS_FORWARD(chafaLibrary, void, chafa_symbol_map_add_by_tags,
                (ChafaSymbolMap * map, ChafaSymbolTags tags), (map, tags))
VARDEKS_FORWARD(chafaLibrary, ChafaSymbolMap*, chafa_symbol_map_new, (void), ())
VARDEKS_FORWARD(chafaLibrary, void, chafa_symbol_map_unref, (ChafaSymbolMap * map), (map))
VARDEKS_FORWARD(chafaLibrary, ChafaTermDb*, chafa_term_db_get_default, (void), ())
VARDEKS_FORWARD(chafaLibrary, ChafaTermInfo*, chafa_term_db_get_fallback_info, (ChafaTermDb * db),
                (db))
VARDEKS_FORWARD(chafaLibrary, void, chafa_term_info_unref, (ChafaTermInfo * info), (info))
// GLib's, found through libchafa, which loaded it.
VARDEKS_FORWARD(chafaLibrary, gchar*, g_string_free, (GString * string, gboolean freeSegment),
                (string, freeSegment))

VARDEKS_FORWARD(termkeyLibrary, TermKey*, termkey_new_abstract, (const char* term, int flags),
                (term, flags))
VARDEKS_FORWARD(termkeyLibrary, void, termkey_destroy, (TermKey * tk), (tk))
VARDEKS_FORWARD(termkeyLibrary, int, termkey_get_canonflags, (TermKey * tk), (tk))
VARDEKS_FORWARD(termkeyLibrary, void, termkey_set_canonflags, (TermKey * tk, int flags),
                (tk, flags))
VARDEKS_FORWARD(termkeyLibrary, int, termkey_get_waittime, (TermKey * tk), (tk))
VARDEKS_FORWARD(termkeyLibrary, TermKeyResult, termkey_getkey, (TermKey * tk, TermKeyKey* key),
                (tk, key))
VARDEKS_FORWARD(termkeyLibrary, TermKeyResult, termkey_getkey_force,
                (TermKey * tk, TermKeyKey* key), (tk, key))
VARDEKS_FORWARD(termkeyLibrary, TermKeyResult, termkey_interpret_mouse,
                (TermKey * tk, const TermKeyKey* key, TermKeyMouseEvent* event, int* button,
                 int* line, int* col),
                (tk, key, event, button, line, col))
VARDEKS_FORWARD(termkeyLibrary, size_t, termkey_push_bytes,
                (TermKey * tk, const char* bytes, size_t length), (tk, bytes, length))

VARDEKS_FORWARD(zlibLibrary, uLong, compressBound, (uLong sourceLen), (sourceLen))
VARDEKS_FORWARD(zlibLibrary, int, compress2,
                (Bytef * dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int level),
                (dest, destLen, source, sourceLen, level))
