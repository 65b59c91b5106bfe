#pragma once

#include "CheckState.h"

#include <Qt>

// A check box's state as the program keeps it, and as Qt shows it.
inline Qt::CheckState toQtCheckState(int state)
{
    switch (state) {
    case CheckState::Checked: return Qt::Checked;
    case CheckState::Dimmed: return Qt::PartiallyChecked;
    default: return Qt::Unchecked;
    }
}

inline int fromQtCheckState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked: return CheckState::Checked;
    case Qt::PartiallyChecked: return CheckState::Dimmed;
    default: return CheckState::Cleared;
    }
}
