#pragma once

#include <QApplication>

#include <memory>

// The application object of a terminal program, with Qt's Hungarian
// translation loaded. Where no window can be shown (no display), it says
// what is missing on standard error and returns nothing.
std::unique_ptr<QApplication> makeApplication(int &argc, char **argv);
