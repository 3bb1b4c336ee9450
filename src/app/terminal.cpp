/*
 * Builds the window and the link first, then the subsystems that keep references to them, and
 * wires them together with callbacks. The editor appends rows through the list panel, closing the
 * window asks the lifecycle, and the link's lost and wait-limit events reach the port panel. start
 * opens the link and shows the window.
 */
#include "app/terminal.h"

#include "app/portpanel.h"
#include "app/programlifecycle.h"
#include "link/controllerlink.h"
#include "motortest/motortestpanel.h"
#include "paramlist/paramlistpanel.h"
#include "params/parametereditor.h"
#include "ui/dialogs.h"
#include "ui/form1.h"
#include "ui/hoverhelp.h"
#include "ui/statusbar.h"

#include <QDebug>

Terminal::Terminal(const Environment &environment)
    : m_window(std::make_unique<Form1>())
    , m_link(std::make_unique<ControllerLink>(environment.device, environment.portName))
{
    m_lifecycle = std::make_unique<ProgramLifecycle>(*m_link, environment.dialogs, *m_window,
                                                     environment.exitProcess);
    m_editor = std::make_unique<ParameterEditor>(*m_window, *m_link, environment.dialogs);
    m_listPanel = std::make_unique<ParamListPanel>(*m_window, environment.dialogs, environment.programFolder);
    m_motorPanel = std::make_unique<MotorTestPanel>(*m_window, *m_link, environment.dialogs);
    m_hoverHelp = std::make_unique<HoverHelp>(*m_window);
    m_portPanel = std::make_unique<PortPanel>(m_window->StatusBar1->portPanel);

    m_editor->setAppendRowToFile([this] { m_listPanel->appendRowToFile(); });
    m_window->setCloseRequestHandler([this] { return m_lifecycle->confirmExit(); });
    m_link->setLostHandler([this] { showPortState(); });
    m_link->setWaitLimitHandler([this](bool reached) { m_portPanel->showWaitLimit(reached); });
}

Terminal::~Terminal()
{
    // The subsystems hold on to the window and the link: they go first.
    m_link->setLostHandler({});
    m_link->setWaitLimitHandler({});
    // The handlers, whose lambdas call showPortState and the port panel, are cleared first, so the
    // link cannot reach a destroyed panel.
    m_portPanel.reset();
    m_hoverHelp.reset();
    m_motorPanel.reset();
    m_listPanel.reset();
    m_editor.reset();
    m_lifecycle.reset();
}

bool Terminal::start()
{
    if (!m_lifecycle->openLinkAtStart())
        return false;
    // After a failed open the link is not open, so this logs the failure once and shows it in the
    // panel. The window still opens.
    showPortState();
    m_listPanel->refreshList();
    m_window->centreOnScreen();
    m_window->show();
    return true;
}

void Terminal::showPortState()
{
    if (m_link->isOpen()) {
        m_portPanel->showOpen();
        return;
    }
    // Told once: at start-up when the open failed, and when the port is lost.
    const SerialDevice::Failure failure = m_link->failure();
    qWarning().noquote() << PortPanel::logLine(m_link->portName(), failure);
    m_portPanel->showFailure(failure);
}
