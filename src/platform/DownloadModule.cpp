// The download module: libcurl and everything it brings are loaded with it,
// at the program's first download.

#include "platform/CurlPageSource.h"
#include "platform/ProgramModules.h"
#include "ProgramVersion.h"

#include <cstring>
#include <type_traits>

extern "C" Q_DECL_EXPORT PageSource *frostwick_make_page_source(const char *programVersion)
{
    if (!programVersion || std::strcmp(programVersion, FROSTWICK_VERSION) != 0)
        return nullptr;
    return new CurlPageSource();
}

static_assert(std::is_same_v<decltype(&frostwick_make_page_source), FrostwickPageSourceFactory>);
