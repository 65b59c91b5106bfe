#pragma once

#include "alerts/TrayIconData.h"

#include <QtGlobal>

#include <functional>

// The desktop's notification area, reached the way the shell is: one call
// that adds, changes or removes the program's icon as described by a record,
// and mouse events on the icon reported back as a window message (the
// record's uCallbackMessage) whose lParam carries the mouse message in its
// low word.
class NotificationArea {
public:
    static constexpr int NIM_ADD = 0;
    static constexpr int NIM_MODIFY = 1;
    static constexpr int NIM_DELETE = 2;

    // Mouse messages reported in the low word of lParam.
    static constexpr quint16 WM_MOUSEMOVE = 512;
    static constexpr quint16 WM_LBUTTONDOWN = 513;
    static constexpr quint16 WM_LBUTTONUP = 514;
    static constexpr quint16 WM_LBUTTONDBLCLK = 515;
    static constexpr quint16 WM_RBUTTONDOWN = 516;
    static constexpr quint16 WM_RBUTTONUP = 517;
    static constexpr quint16 WM_RBUTTONDBLCLK = 518;
    static constexpr quint16 WM_MBUTTONUP = 520;

    using Callback = std::function<void(quint32 message, qint32 lParam)>;

    virtual ~NotificationArea() = default;

    // `message` is NIM_ADD, NIM_MODIFY or NIM_DELETE. False when the desktop
    // refused or could not carry out the call.
    virtual bool ShellNotifyIcon(int message, const TrayIconData &data) = 0;

    // Whether the desktop has a notification area at all. Without one an
    // icon cannot be seen or clicked, so a hidden window could not be brought
    // back.
    virtual bool isAvailable() const = 0;

    void setCallback(Callback callback) { onMessage = std::move(callback); }

protected:
    void report(quint32 message, qint32 lParam) const
    {
        if (onMessage)
            onMessage(message, lParam);
    }

private:
    Callback onMessage;
};
