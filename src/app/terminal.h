#pragma once

#include <QString>

#include <functional>
#include <memory>

class ControllerLink;
class Dialogs;
class Form1;
class HoverHelp;
class MotorTestPanel;
class ParameterEditor;
class ParamListPanel;
class PortPanel;
class ProgramLifecycle;
class SerialDevice;

// The whole terminal put together: the window, the link to the board and
// every subsystem wired to the window's controls.
class Terminal
{
public:
    struct Environment
    {
        SerialDevice &device;
        Dialogs &dialogs;
        QString programFolder;              // where ZEMparam.txt lies
        std::function<void()> exitProcess;  // empty: end the process for real
        QString portName = {};              // empty: COM1
    };

    explicit Terminal(const Environment &environment);
    ~Terminal();

    // Start-up: open COM1, load the saved list, show the window. False when
    // the port is in use and the program has been ended instead. A port that
    // did not open is shown in the status bar's port panel and told on
    // standard error; so is a port lost later.
    bool start();

    Form1 &window() { return *m_window; }
    ControllerLink &link() { return *m_link; }
    ParameterEditor &editor() { return *m_editor; }
    ParamListPanel &listPanel() { return *m_listPanel; }

private:
    void showPortState();

    std::unique_ptr<Form1> m_window;
    std::unique_ptr<ControllerLink> m_link;
    std::unique_ptr<ProgramLifecycle> m_lifecycle;
    std::unique_ptr<ParameterEditor> m_editor;
    std::unique_ptr<ParamListPanel> m_listPanel;
    std::unique_ptr<MotorTestPanel> m_motorPanel;
    std::unique_ptr<HoverHelp> m_hoverHelp;
    std::unique_ptr<PortPanel> m_portPanel;
};
