#pragma once

#include <QIcon>

// The window icon: a small servo motor with a rotation arrow, drawn by the
// program itself in the usual icon sizes.
QIcon appIcon();
