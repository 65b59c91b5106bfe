#pragma once

// The three states a check box holds. Dimmed comes only from a stored "2";
// every reader treats it as not checked.
namespace CheckState {

constexpr int Cleared = 0;
constexpr int Checked = 1;
constexpr int Dimmed = 2;

constexpr bool isChecked(int state) { return state == Checked; }

// A user's click: a checked box clears, a cleared or dimmed one becomes checked.
constexpr int afterClick(int state) { return state == Checked ? Cleared : Checked; }

} // namespace CheckState
