#pragma once

#include <QObject>

class ControllerLink;
class Dialogs;
class Form1;

// The "Motor teszt" frame: run, step and stop the motor, the speed bar and
// the step count box.
//
// Every operation sends its whole line sequence whatever was sent before and
// never reads the board's answers. The waits pump events, so any operation
// (this panel's own included) may run nested inside another one's wait; only
// when the waits are nested as deep as the link allows does an operation not
// start (ControllerLink::admitOperation).
class MotorTestPanel : public QObject
{
    Q_OBJECT

public:
    static inline const QString WholeNumberMessage = QStringLiteral("Csak egész számérték a megengedett!");
    static inline const QString WholeNumberTitle = QStringLiteral("Hibás adatbevitel");

    MotorTestPanel(Form1 &window, ControllerLink &link, Dialogs &dialogs, QObject *parent = nullptr);

    // "STOP": clears the direction, sends S0 and selects step mode.
    void stopMotor();
    // Stops, then runs the motor unregulated at the speed setting.
    void runVoltageControlled();
    // Stops, then runs the motor PID-regulated at the speed setting.
    void runPidControlled();
    // Steps the motor by the step count in the chosen direction ("+" when
    // none is chosen).
    void stepMotor();
    // Step mode on the board; used by stepMotor.
    void selectStepMode();
    // Takes the speed bar's value as the speed setting and sends it.
    void sendSpeed();
    // Keeps the step count box empty or a whole number.
    void cleanStepCount();

private:
    void clearDirection();

    Form1 &m_window;
    ControllerLink &m_link;
    Dialogs &m_dialogs;
};
