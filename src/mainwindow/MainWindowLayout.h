#pragma once

#include <QRect>

// Where the main window's controls sit, in twips (left, top, width, height),
// inside a client area of 10425 x 3675 twips below the menu bar.
namespace MainWindowLayout {
constexpr int ClientWidth = 10425;
constexpr int ClientHeight = 3675;
constexpr QRect LogView{0, 0, 7575, 3615};
constexpr QRect SchoolList{7680, 120, 2655, 2595};
constexpr QRect SchoolText{7680, 2640, 2655, 285};
constexpr QRect AddButton{7680, 3000, 1215, 255};
constexpr QRect RemoveButton{8880, 3000, 1455, 255};
constexpr QRect StartupBox{7680, 3360, 2655, 255};
}
