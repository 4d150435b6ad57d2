#pragma once

#include "platform/CodePages.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelvane {

// Map text as the game shows it. The classic game shows every string of a map in the code page of the
// Windows it runs on; the later edition decides for each map from its strings, and so does this, since the
// player's own locale says nothing about where a map was made:
// - a string that is valid UTF-8 is UTF-8 (the later editors write it), unless it reads far better as
//   Korean: its UTF-8 reading holds only two-byte characters (Latin, Greek, Cyrillic…) while its 949 reading
//   is all Hangul syllables, two of them in a row at least, on a map whose legacy code page is 949;
// - the map's legacy code page is 949 when, of the other strings with non-ASCII bytes, those that read as
//   949 into mostly Hangul syllables are at least as many as those that do not read as 949 or have only
//   one or two non-ASCII bytes (an accent or two, which 949 may take for one syllable); else 1252.

// The legacy code page of a map that uses `strings` (its title, description, and its other strings).
CodePage legacyCodePage(const std::vector<std::string_view>& strings, const CodePages& codePages);

// One string in UTF-8, without the editor's codes: UTF-8 as above, else read in `legacy`, else in the
// other code page, else byte by byte in 1252 with U+FFFD for the bytes it leaves undefined.
std::string mapText(std::string_view bytes, CodePage legacy, const CodePages& codePages);

// A map's file name as text: UTF-8 as it is (the file system's own), else read in the code page decided
// from the name alone as for a map's strings; control characters are kept (they are not the editor's).
std::string nameText(std::string_view bytes, const CodePages& codePages);

} // namespace zelvane
