#pragma once

#include <QCheckBox>
#include <QObject>
#include <QtGlobal>

#include <utility>

// Calls `slot` (which takes no arguments) whenever `box`'s check state
// changes, however it changes. The boxes are tristate, so `toggled` would miss
// the step to and from the dimmed state; Qt 6.7 replaced stateChanged(int)
// with checkStateChanged(Qt::CheckState) and deprecated the old one.
template <typename Slot>
QMetaObject::Connection connectCheckStateChanges(QCheckBox *box, const QObject *context, Slot &&slot)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    return QObject::connect(box, &QCheckBox::checkStateChanged, context, std::forward<Slot>(slot));
#else
    return QObject::connect(box, &QCheckBox::stateChanged, context, std::forward<Slot>(slot));
#endif
}
