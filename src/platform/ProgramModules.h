#pragma once

#include <QtGlobal>

class MediaPlayer;
class PageSource;

// The factories of the program's runtime-loaded modules, one C function each
// so that the loader needs no C++ name mangling. Both sides are built from
// one tree; `programVersion` (FROSTWICK_VERSION) guards against a module left
// behind by another release, which answers nullptr instead of an object
// whose layout the program may not share.
//
// The caller owns what a factory returns.
#define FROSTWICK_DOWNLOAD_FACTORY "frostwick_make_page_source"
#define FROSTWICK_MEDIA_FACTORY "frostwick_make_media_player"

extern "C" {
using FrostwickPageSourceFactory = PageSource *(*)(const char *programVersion);
using FrostwickMediaPlayerFactory = MediaPlayer *(*)(const char *programVersion);
}
