#pragma once

#include "AlertPorts.h"
#include "TrayWindow.h"
#include "MediaPlayer.h"
#include "TrayIcon.h"

#include <QList>
#include <QStringList>

#include <functional>

// Records every call to the tray icon, with what it was given.
class RecordingTrayIcon final : public TrayIcon {
public:
    enum Kind { Show, Balloon, Hide };
    struct Call {
        Kind kind;
        QString tooltip;   // Show
        QString title;     // Balloon
        QString text;      // Balloon
        BalloonIcon icon = BalloonIcon::None;
        int timeoutMs = 0;
    };
    bool show(const QString &tooltip) override
    {
        calls.append({Show, tooltip, {}, {}, BalloonIcon::None, 0});
        return answer;
    }
    bool showBalloon(const QString &title, const QString &text, BalloonIcon icon, int timeoutMs) override
    {
        calls.append({Balloon, {}, title, text, icon, timeoutMs});
        return answer;
    }
    bool hide() override
    {
        calls.append({Hide, {}, {}, {}, BalloonIcon::None, 0});
        return answer;
    }
    bool isAvailable() const override { return available; }
    void doubleClick() { emit restoreRequested(); }
    // A notification area comes up after the icon was asked for.
    void trayComesUp()
    {
        // Set before the signal, so a directly connected slot that asks isAvailable() already gets
        // true.
        available = true;
        emit appeared();
    }
    // The notification area the icon was in goes away.
    void trayGoesAway()
    {
        available = false;
        emit disappeared();
    }
    QList<Kind> kinds() const
    {
        QList<Kind> out;
        for (const Call &c : calls)
            out.append(c.kind);
        return out;
    }

    QList<Call> calls;
    bool available = true;
    // Shared by show, showBalloon and hide; with false the call is still logged, so failed
    // attempts can be counted.
    bool answer = true;
};

class RecordingWindow final : public TrayWindow {
public:
    QString caption() const override { return title; }
    void minimize() override { steps.append(QStringLiteral("minimize")); }
    void hideToTray() override { steps.append(QStringLiteral("hideToTray")); }
    void showRestored() override
    {
        steps.append(QStringLiteral("showRestored"));
        // Runs after the step is logged, so the callback finds "showRestored" already in steps.
        if (onShowRestored)
            onShowRestored();
    }

    bool isOnScreen() const override { return onScreen; }

    QString title = QStringLiteral("Frostwick v1.0.5 by Quennick");
    QStringList steps;
    // The three window calls leave this unchanged; the test sets it itself.
    bool onScreen = true;
    std::function<void()> onShowRestored;
};

class RecordingPlayer final : public MediaPlayer {
public:
    void setFileName(const QString &path) override { calls.append(QStringLiteral("setFileName ") + path); }
    void play() override { calls.append(QStringLiteral("play")); }
    void stop() override { calls.append(QStringLiteral("stop")); }
    // Matches by prefix because setFileName entries carry the path: after "setFileName a.wav" and
    // "play", count("setFileName") gives 1.
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &c : calls)
            n += c.startsWith(prefix) ? 1 : 0;
        return n;
    }
    QStringList calls;
};
