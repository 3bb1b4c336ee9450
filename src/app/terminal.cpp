#include "app/terminal.h"

#include "app/programlifecycle.h"
#include "link/controllerlink.h"
#include "motortest/motortestpanel.h"
#include "paramlist/paramlistpanel.h"
#include "params/parametereditor.h"
#include "ui/dialogs.h"
#include "ui/form1.h"
#include "ui/hoverhelp.h"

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

    m_editor->setAppendRowToFile([this] { m_listPanel->appendRowToFile(); });
    m_window->setCloseRequestHandler([this] { return m_lifecycle->confirmExit(); });
}

Terminal::~Terminal()
{
    // The subsystems hold on to the window and the link: they go first.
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
    m_listPanel->refreshList();
    m_window->centreOnScreen();
    m_window->show();
    return true;
}
