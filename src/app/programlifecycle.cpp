/*
 * Every path that ends the program goes through endProgram, which closes the link before the exit
 * function runs. Tests swap in their own exit function through the constructor.
 */
#include "app/programlifecycle.h"

#include "link/controllerlink.h"
#include "ui/dialogs.h"
#include "ui/form1.h"

#include <cstdio>
#include <cstdlib>

ProgramLifecycle::ProgramLifecycle(ControllerLink &link, Dialogs &dialogs, Form1 &window,
                                   std::function<void()> exitProcess)
    : m_link(link)
    , m_dialogs(dialogs)
    , m_window(window)
    , m_exitProcess(std::move(exitProcess))
{
    if (!m_exitProcess) {
        // The default exit flushes every C stream, then _Exit ends the process without destructors
        // or atexit handlers.
        m_exitProcess = [] {
            std::fflush(nullptr);
            std::_Exit(0);
        };
    }
}

bool ProgramLifecycle::openLinkAtStart()
{
    if (m_link.openLink() == SerialDevice::OpenResult::InUse) {
        m_dialogs.inform(PortInUseMessage);
        endProgram();
        return false;
    }
    return true;
}

bool ProgramLifecycle::confirmExit()
{
    const bool yes = m_dialogs.confirm(ExitQuestion, ExitTitle);
    // The pointer is reset whatever the answer, before a Yes ends the process.
    m_window.setMousePointer(Form1::MousePointer::Default);
    if (yes)
        endProgram();
    return yes;
}

void ProgramLifecycle::endProgram()
{
    m_link.closeLink();
    m_exitProcess();
}
