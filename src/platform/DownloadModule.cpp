// The download module: Qt Network and the libraries it brings (proxy
// discovery, Kerberos, compression) are loaded with it, at the program's
// first download.

#include "NetworkPageSource.h"
#include "ProgramModules.h"
#include "ProgramVersion.h"

#include <cstring>
#include <type_traits>

extern "C" Q_DECL_EXPORT PageSource *frostwick_make_page_source(const char *programVersion)
{
    if (!programVersion || std::strcmp(programVersion, FROSTWICK_VERSION) != 0)
        return nullptr;
    return new NetworkPageSource();
}

static_assert(std::is_same_v<decltype(&frostwick_make_page_source), FrostwickPageSourceFactory>);
