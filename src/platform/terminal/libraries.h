#pragma once
// The libraries the terminal needs (libchafa with GLib, libtermkey, zlib) are loaded when the
// game first plays in a terminal, not at every start: a game in its window then maps none of
// their megabyte of code and data. Their functions are called as declared in their headers;
// the definitions in libraries.cpp find the real ones on first use.

#include <string>

namespace vardeks::terminal {

// Loads them all; false with the reason in `error` when one cannot be loaded.
bool LoadLibraries(std::string& error);

}  // namespace vardeks::terminal
