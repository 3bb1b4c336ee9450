#pragma once

#include <QObject>

class ControllerLink;
class Dialogs;
class Form1;

// The "Motor teszt" frame: run, step and stop the motor, the speed bar and
// the step count box.
class MotorTestPanel : public QObject
{
    Q_OBJECT

public:
    MotorTestPanel(Form1 &window, ControllerLink &link, Dialogs &dialogs, QObject *parent = nullptr);

    void stopMotor();
    void runVoltageControlled();
    void runPidControlled();
    void stepMotor();
    void selectStepMode();
    void sendSpeed();
    void cleanStepCount();

private:
    Form1 &m_window;
    ControllerLink &m_link;
    Dialogs &m_dialogs;
};
