// The media module: Qt Multimedia and its sound back end are loaded with it,
// at the program's first song.

#include "platform/MediaPlayerQt.h"
#include "platform/ProgramModules.h"

#include <cstring>
#include <type_traits>

extern "C" Q_DECL_EXPORT MediaPlayer *frostwick_make_media_player(const char *programVersion)
{
    if (!programVersion || std::strcmp(programVersion, FROSTWICK_VERSION) != 0)
        return nullptr;
    return new QtMediaPlayer();
}

static_assert(std::is_same_v<decltype(&frostwick_make_media_player), FrostwickMediaPlayerFactory>);
