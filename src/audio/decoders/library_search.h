// Where the decoder inputs look for their libraries. By default a library is
// found where the loader finds it: the program's folder first, then the
// system's library path. Tests put another search in place, to make a library
// missing or to present another file under its name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kelvo {

// What dlopen is given for the file name; "" when the library is not there.
using LibrarySearch = std::function<std::string(const std::string& fileName)>;

// Puts a search in place; an empty one brings back the default. Every
// decoder library looks again at the next open of its decoder, as if the
// process had just started (a library loaded before is never unloaded).
void SetLibrarySearch(LibrarySearch search);

// The path or name to load for the file name; "" when it is not there.
std::string SearchLibrary(const std::string& fileName);

// Counts the searches put in place; a binding made under an older count
// looks again.
uint64_t LibrarySearchGeneration();

}  // namespace kelvo
