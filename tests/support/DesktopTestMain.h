/*
 * Supplies main for desktop tests. The display is chosen before QApplication is constructed,
 * because Qt picks its platform plugin and connects to the display there. The outcome goes to the
 * test object, whose test functions can pass it to the skip macro.
 */
#pragma once

#include "ComponentTest.h"

#include <QApplication>
#include <QTest>

// Desktop tests run on the X display of tests/support/desktop-session
// (FROSTWICK_TEST_DISPLAY). Outside such a session they still start, headless,
// and skip (under CI=true: fail) with a message saying why.
inline bool useTestDisplay()
{
    const QByteArray display = qgetenv("FROSTWICK_TEST_DISPLAY");
    if (display.isEmpty()) {
        // Without an X server the xcb platform would abort the program before any test could
        // report a skip.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return false;
    }
    // Replaces an inherited DISPLAY, so windows open on the test's display.
    qputenv("DISPLAY", display);
    return true;
}

#define FROSTWICK_DESKTOP_TEST_MAIN(TestClass)                                                                        \
    int main(int argc, char **argv)                                                                                   \
    {                                                                                                                 \
        const bool onDisplay = useTestDisplay();                                                                      \
        QApplication app(argc, argv);                                                                                 \
        TestClass test(onDisplay);                                                                                    \
        return test.exitCode(QTest::qExec(&test, argc, argv));                                                        \
    }

// Expands to a plain return, so it belongs directly in a void test function; in a helper it would
// leave only the helper.
#define FROSTWICK_SKIP_WITHOUT_DESKTOP(onDisplay)                                                                     \
    FROSTWICK_REQUIRE_COMPONENT(onDisplay, QStringLiteral("no X server: FROSTWICK_TEST_DISPLAY is not set; run under "  \
                                                          "tests/support/desktop-session (scripts/test does)"))
