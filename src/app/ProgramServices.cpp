/*
 * Supplies the desktop's own clock, page download, tray icon and other services for whichever
 * pieces the caller left empty, so a test can pass a single fake and still get a full set.
 */
#include "ProgramServices.h"

#include "ProgramIcon.h"
#include "SchoolListFile.h"
#include "Clock.h"
#include "Autostart.h"
#include "EventPump.h"
#include "QtTrayIcon.h"
#include "OnDemandMediaPlayer.h"
#include "OnDemandPageSource.h"
#include "ProgramFolder.h"
#include "SettingsStore.h"
#include "ThreadedPageSource.h"

// Defaulted here, where the includes above complete the types the header only forward-declares:
// unique_ptr needs the full type to delete what it holds.
ProgramServices::ProgramServices() = default;
ProgramServices::ProgramServices(ProgramServices &&) noexcept = default;
ProgramServices &ProgramServices::operator=(ProgramServices &&) noexcept = default;
ProgramServices::~ProgramServices() = default;

ProgramServices ProgramServices::real(ProgramServices s)
{
    if (!s.clock)
        s.clock = std::make_unique<SystemClock>();
    if (!s.pump)
        s.pump = std::make_unique<QtEventPump>();
    if (!s.pages)
        s.pages = std::make_unique<ThreadedPageSource>(std::make_unique<OnDemandPageSource>());
    // The icon is settled before the tray icon, which is built from it.
    if (s.programIcon.isNull())
        s.programIcon = ProgramIcon::icon();
    if (!s.trayIcon)
        s.trayIcon = std::make_unique<QtTrayIcon>(s.programIcon);
    if (!s.player)
        s.player = std::make_unique<OnDemandMediaPlayer>();
    if (!s.schoolList)
        s.schoolList = std::make_unique<SchoolListFile>();
    if (!s.settings)
        s.settings = makeSettingsStore();
    if (!s.autostart)
        s.autostart = makeAutostart();
    if (!s.programFolder)
        s.programFolder = [] { return ProgramFolder::path(); };
    return s;
}
