#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTest>

// A test of a real component: an X server, a session bus, a tray host, a
// notification daemon, a sound server. Where one is not there, or does not
// come up, the test is skipped, and the executable ends with SkipExitCode
// (CTest's SKIP_RETURN_CODE, see cmake/FrostwickTest.cmake), so CTest shows
// it as skipped and not as passed. Under CI=true a missing component fails
// the test with its reason: there the machine is meant to have everything.
class ComponentTest : public QObject {
public:
    static constexpr int SkipExitCode = 77;

    static bool underCi() { return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

    // What main returns, given what QTest::qExec returned (the number of
    // failures). A count that happens to be the skip code stays a failure.
    int exitCode(int failures) const
    {
        if (failures == SkipExitCode)
            return failures + 1;
        if (failures != 0)
            return failures;
        return missing.isEmpty() ? 0 : SkipExitCode;
    }

protected:
    // Skips (or under CI fails) the running test function; the caller
    // returns straight after, as FROSTWICK_REQUIRE_COMPONENT does.
    void componentMissing(const QString &reason, const char *file, int line)
    {
        if (underCi()) {
            QTest::qFail(qPrintable(QStringLiteral("CI=true, so a missing component fails: ") + reason), file, line);
            return;
        }
        missing = reason;
        QTest::qSkip(qPrintable(reason), file, line);
    }

private:
    QString missing;
};

#define FROSTWICK_REQUIRE_COMPONENT(available, reason)                                                                \
    do {                                                                                                              \
        if (!(available)) {                                                                                           \
            componentMissing((reason), __FILE__, __LINE__);                                                           \
            return;                                                                                                   \
        }                                                                                                             \
    } while (false)

// QTEST_GUILESS_MAIN, ending with the skip code when a component was missing.
#define FROSTWICK_COMPONENT_TEST_MAIN_GUILESS(TestClass)                                                              \
    int main(int argc, char **argv)                                                                                   \
    {                                                                                                                 \
        QCoreApplication app(argc, argv);                                                                             \
        TestClass test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                    \
        return test.exitCode(QTest::qExec(&test, argc, argv));                                                        \
    }
