#pragma once

#include <QFont>

// The font the windows were laid out for: a narrow sans-serif face at 8 points. Wider faces cut
// the labels of the fixed layouts short.
QFont interfaceFont();
