#pragma once

#include <QString>

#include <functional>

class ControllerLink;
class Dialogs;
class Form1;

// The program's start and stop: opening COM1 at start-up, the question on
// every close request, and ending the process.
class ProgramLifecycle
{
public:
    static inline const QString PortInUseMessage = QStringLiteral("COM1 Port használatban van.");
    static inline const QString ExitQuestion = QStringLiteral("Biztos, hogy kilép?");
    static inline const QString ExitTitle = QStringLiteral("Kilépés");

    // exitProcess ends the process at once; tests pass a recorder.
    ProgramLifecycle(ControllerLink &link, Dialogs &dialogs, Form1 &window,
                     std::function<void()> exitProcess = {});

    // Opens the link. A port in use is reported and ends the program (false);
    // any other outcome lets the start-up go on (true), without a message.
    bool openLinkAtStart();

    // Asks before the window closes. No keeps the window (false); Yes ends
    // the program.
    bool confirmExit();

    // Closes the port and ends the process.
    void endProgram();

private:
    ControllerLink &m_link;
    Dialogs &m_dialogs;
    Form1 &m_window;
    std::function<void()> m_exitProcess;
};
