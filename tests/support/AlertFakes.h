#pragma once

#include "alerts/AlertPorts.h"
#include "alerts/TrayWindow.h"
#include "platform/MediaPlayer.h"
#include "platform/NotificationArea.h"

#include <QList>
#include <QStringList>

#include <functional>

// Records every shell call with a copy of the record as it was at that call.
class RecordingNotificationArea final : public NotificationArea {
public:
    struct Call {
        int message;
        TrayIconData data;
    };
    bool ShellNotifyIcon(int message, const TrayIconData &data) override
    {
        calls.append({message, data});
        return answer;
    }
    bool isAvailable() const override { return available; }
    void click(quint32 message, qint32 lParam) { report(message, lParam); }
    QList<int> messages() const
    {
        QList<int> out;
        for (const Call &c : calls)
            out.append(c.message);
        return out;
    }

    QList<Call> calls;
    bool available = true;
    bool answer = true;
};

class RecordingWindow final : public TrayWindow {
public:
    QString caption() const override { return title; }
    void minimize() override { steps.append(QStringLiteral("minimize")); }
    void hide() override { steps.append(QStringLiteral("hide")); }
    void showNormal() override
    {
        steps.append(QStringLiteral("showNormal"));
        if (onShowNormal)
            onShowNormal();
    }
    quint32 nativeHandle() const override { return handle; }

    QString title = QStringLiteral("Frostwick v1.0.5 by Quennick");
    quint32 handle = 0x1234;
    QStringList steps;
    std::function<void()> onShowNormal;
};

class RecordingPlayer final : public MediaPlayer {
public:
    void setFileName(const QString &path) override { calls.append(QStringLiteral("setFileName ") + path); }
    void play() override { calls.append(QStringLiteral("play")); }
    void stop() override { calls.append(QStringLiteral("stop")); }
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &c : calls)
            n += c.startsWith(prefix) ? 1 : 0;
        return n;
    }
    QStringList calls;
};
