#include "motortest/motortestpanel.h"

#include "common/cleaning.h"
#include "link/commandlines.h"
#include "link/controllerlink.h"
#include "ui/dialogs.h"
#include "ui/form1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

MotorTestPanel::MotorTestPanel(Form1 &window, ControllerLink &link, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_link(link)
    , m_dialogs(dialogs)
{
    connect(m_window.Command34, &QPushButton::clicked, this, &MotorTestPanel::stopMotor);
    connect(m_window.Command31, &QPushButton::clicked, this, &MotorTestPanel::runVoltageControlled);
    connect(m_window.Command32, &QPushButton::clicked, this, &MotorTestPanel::runPidControlled);
    connect(m_window.Command28, &QPushButton::clicked, this, &MotorTestPanel::stepMotor);
    connect(m_window.Command33, &QPushButton::clicked, this, &MotorTestPanel::selectStepMode);
    // The bar does not track its thumb: valueChanged comes from arrow and
    // track clicks and once when a dragged thumb is let go.
    connect(m_window.HScroll2, &QScrollBar::valueChanged, this, &MotorTestPanel::sendSpeed);
    // textChanged, not textEdited: the box's own corrections run the rule
    // again, nested inside the setText that makes them.
    connect(m_window.Text9, &QLineEdit::textChanged, this, &MotorTestPanel::cleanStepCount);
}

void MotorTestPanel::clearDirection()
{
    // The direction group is exclusive: checking the hidden third button
    // unchecks "+" and "-".
    m_window.Option3->setChecked(true);
}

void MotorTestPanel::stopMotor()
{
    if (!m_link.admitOperation())
        return;
    clearDirection();
    m_link.sendLine(StopLine());
    m_link.waitForReply();
    m_link.sendLine(StepModeLine());
    m_link.waitForReply();
    m_link.sendLine(StepModeLine());
}

void MotorTestPanel::runVoltageControlled()
{
    if (!m_link.admitOperation())
        return;
    stopMotor();
    // A direction picked during the stop's waits does not survive the run.
    clearDirection();
    m_link.sendLine(VoltageModeLine());
    m_link.waitForReply();
    m_link.sendLine(SpeedLine(m_window.Label13->text()));
    m_link.waitForReply();
}

void MotorTestPanel::runPidControlled()
{
    if (!m_link.admitOperation())
        return;
    stopMotor();
    m_link.sendLine(PidModeLine());
    m_link.waitForReply();
    m_link.sendLine(SpeedLine(m_window.Label13->text()));
    m_link.waitForReply();
}

void MotorTestPanel::stepMotor()
{
    if (!m_link.admitOperation())
        return;
    if (!m_window.Option1->isChecked() && !m_window.Option2->isChecked())
        m_window.Option1->setChecked(true);
    selectStepMode();
    // Read after the wait: a direction clicked meanwhile is the one sent.
    const QChar direction = m_window.Option1->isChecked() ? u'+' : u'-';
    m_link.sendLine(StepLine(direction, m_window.Text9->text()));
    m_link.waitForReply();
    m_link.sendLine(EmptyLine());
}

void MotorTestPanel::selectStepMode()
{
    if (!m_link.admitOperation())
        return;
    m_link.sendLine(StepModeLine());
    m_link.waitForReply();
}

void MotorTestPanel::sendSpeed()
{
    m_window.Label13->setText(QString::number(m_window.HScroll2->value()));
    // The speed setting follows the bar even when the line cannot go out.
    if (!m_link.admitOperation())
        return;
    m_link.sendLine(SpeedLine(m_window.Label13->text()));
    m_link.waitForReply();
}

void MotorTestPanel::cleanStepCount()
{
    QLineEdit *box = m_window.Text9;
    // A setText below that changes the text runs this again, nested, before
    // the statement after it.
    const QString cleaned = cleanStepCountText(box->text());
    if (!cleaned.isEmpty()) {
        box->setText(cleaned); // the nested run finds nothing to change
        return;
    }

    // Emptying a box that was not empty runs this again on the empty text,
    // which shows the message a second time.
    m_dialogs.inform(WholeNumberMessage, WholeNumberTitle);
    box->setText(QString());
}
