// The media module: the sound libraries (Qt Multimedia and its back end, or
// Media Foundation on Windows) are loaded with it, at the program's first song.

#include "MediaPlayerBackend.h"
#include "ProgramModules.h"
#include "ProgramVersion.h"

#include <cstring>
#include <type_traits>

extern "C" Q_DECL_EXPORT MediaPlayer *frostwick_make_media_player(const char *programVersion)
{
    if (!programVersion || std::strcmp(programVersion, FROSTWICK_VERSION) != 0)
        return nullptr;
    return makeMediaPlayer().release();
}

static_assert(std::is_same_v<decltype(&frostwick_make_media_player), FrostwickMediaPlayerFactory>);
