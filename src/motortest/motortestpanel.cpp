#include "motortest/motortestpanel.h"

#include "link/controllerlink.h"
#include "ui/dialogs.h"
#include "ui/form1.h"

MotorTestPanel::MotorTestPanel(Form1 &window, ControllerLink &link, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_link(link)
    , m_dialogs(dialogs)
{
}

void MotorTestPanel::stopMotor() {}
void MotorTestPanel::runVoltageControlled() {}
void MotorTestPanel::runPidControlled() {}
void MotorTestPanel::stepMotor() {}
void MotorTestPanel::selectStepMode() {}
void MotorTestPanel::sendSpeed() {}
void MotorTestPanel::cleanStepCount() {}
