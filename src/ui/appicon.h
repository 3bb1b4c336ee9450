#pragma once

#include <QIcon>

// The window icon: a small servo motor with a rotation arrow. It is the same
// set of pictures that the desktop shows for the program (one PNG for each
// usual icon size), built into the program as the resources
// ":/icons/<size>x<size>/apps/zem-terminal.png".
QIcon appIcon();
