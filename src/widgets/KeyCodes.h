#pragma once

#include <Qt>
#include <QtGlobal>

// The numbers a window's handlers compare with: mouse buttons 1 left, 2 right, 4 middle; shift
// state 1 Shift, 2 Ctrl, 4 Alt; key codes as the classic virtual-key numbers (13 Enter, 27 Escape,
// 65 'A' ...), 0 for a key without one.
namespace KeyCodes {

qint16 buttonCode(Qt::MouseButtons buttons);
qint16 shiftCode(Qt::KeyboardModifiers modifiers);
qint16 keyCode(int key);

} // namespace KeyCodes
