// The motor test panel: the line sequences of its operations with their
// waits, the speed bar, nesting inside waits, and the step count cleaning.
#include "common/numbers.h"
#include "link/controllerlink.h"
#include "motortest/motortestpanel.h"
#include "support/fakedevice.h"
#include "support/scripteddialogs.h"
#include "ui/form1.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Marks a wait in a trace of written lines.
const QString Wait = QStringLiteral("wait");
// Direction as the test sees it: the checked button of the group, or none.
const QString None = QStringLiteral("none");

// Keys in a typed input: a backspace, and Home, which puts the cursor first.
const QString Backspace = QStringLiteral("\b");
const QString Home = QStringLiteral("\x01");

// Two locales whose decimal separators differ, a point and a comma, so the step count cleaning can
// be checked against each.
const QLocale PointLocale(QLocale::English, QLocale::UnitedStates);
const QLocale CommaLocale(QLocale::Hungarian, QLocale::Hungary);

} // namespace

// Each test gets a fake board that answers every write with "OK\r\n", an opened link, the shown
// window and the panel wired to them. It also gets scripted dialogs that record each message the
// panel raises.
class TestMotorTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void operationSendsItsLines_data();
    void operationSendsItsLines();
    void speedBarSendsEachChange_data();
    void speedBarSendsEachChange();
    void draggedThumbSendsOnceOnRelease();
    void actionDuringAWait_data();
    void actionDuringAWait();

    void cleanStepCount_data();
    void cleanStepCount();

private:
    // Starts a fresh trace: nothing written, nothing waiting.
    void startTrace();
    // Closes the trace after an operation: marks a wait that followed its last line.
    QStringList finishTrace();
    // A checked Option3 and no checked button both come out as None.
    QString direction() const;
    // Finds a child of the window by object name. findChild gives nullptr when there is none.
    QAbstractButton *button(const QString &name) const;

    std::unique_ptr<FakeDevice> m_device;
    std::unique_ptr<ControllerLink> m_link;
    std::unique_ptr<Form1> m_window;
    std::unique_ptr<MotorTestPanel> m_panel;
    ScriptedDialogs m_dialogs;

    // Every written chunk as text, with Wait wherever the event loop ran
    // between two writes (each write's answer arrives through the event
    // loop, so the bytes waiting grow only where the panel waited).
    QStringList m_trace;
    // Bytes waiting right after the previous write. A higher count at the next write means an
    // answer was delivered in between, so the panel waited.
    qint64 m_waitingAtLastWrite = 0;
};

void TestMotorTest::init()
{
    // Reset each time, because cleanStepCount changes the default locale for its rows.
    QLocale::setDefault(PointLocale);
    m_dialogs = ScriptedDialogs();
    m_device = std::make_unique<FakeDevice>();
    m_device->setResponder([](const QByteArray &) { return QByteArray("OK\r\n"); });
    // Worked trace: "S0\r" is written with the count as it was after startTrace. If the panel then
    // waits, the answer lands and the count is higher when "m3\r" is written, so Wait goes in
    // first. Two writes with no wait between see the same count, as "m3\r" then "m1\r" in a
    // voltage run.
    m_device->onWrite = [this](const QByteArray &bytes) {
        if (m_device->bytesWaiting() > m_waitingAtLastWrite)
            m_trace << Wait;
        m_trace << QString::fromLatin1(bytes);
        m_waitingAtLastWrite = m_device->bytesWaiting();
    };
    m_link = std::make_unique<ControllerLink>(*m_device);
    QCOMPARE(m_link->openLink(), SerialDevice::OpenResult::Opened);
    m_window = std::make_unique<Form1>();
    // The panel is built last, from the window, the link and the dialogs. The window is shown and
    // exposed so mouse clicks reach its buttons, and startTrace drops whatever setting up wrote.
    m_panel = std::make_unique<MotorTestPanel>(*m_window, *m_link, m_dialogs);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    startTrace();
}

void TestMotorTest::cleanup()
{
    // Torn down in reverse order of construction: the panel first, the device last.
    m_panel.reset();
    m_window.reset();
    m_link.reset();
    m_device.reset();
}

void TestMotorTest::startTrace()
{
    // Pending answers are let in before takeAll clears them, so a reply still in flight cannot
    // become a false Wait in the next trace.
    QCoreApplication::processEvents();
    m_device->takeAll();
    m_device->writes.clear();
    m_trace.clear();
    m_waitingAtLastWrite = 0;
}

QStringList TestMotorTest::finishTrace()
{
    // Bytes that arrived after the last write mean the operation waited after its final line, as
    // shown by the trailing Wait of a voltage run.
    if (m_device->bytesWaiting() > m_waitingAtLastWrite)
        m_trace << Wait;
    return m_trace;
}

QString TestMotorTest::direction() const
{
    if (m_window->Option1->isChecked())
        return QStringLiteral("+");
    if (m_window->Option2->isChecked())
        return QStringLiteral("-");
    return None;
}

QAbstractButton *TestMotorTest::button(const QString &name) const
{
    return m_window->findChild<QAbstractButton *>(name);
}

// From the rows: STOP writes S0 and two m3 lines, waiting after the first two but not after the
// last. A voltage or PID run does the same, then sends m1 or m2, a wait, the speed line and a
// wait. A step writes m3, a wait, the sign and count, a wait, and an empty line. Runs and STOP
// leave no direction checked. A step with Option3 checked goes out with "+" and leaves Option1
// checked.
void TestMotorTest::operationSendsItsLines_data()
{
    QTest::addColumn<QString>("directionBefore"); // Option1, Option2 or Option3
    QTest::addColumn<QString>("stepCount");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("directionAfter");

    QTest::newRow("STOP") << "Option1" << "500" << 30 << "Command34"
                          << QStringList{"S0\r", Wait, "m3\r", Wait, "m3\r"} << None;
    QTest::newRow("voltage run at start values")
        << "Option1" << "500" << 30 << "Command31"
        << QStringList{"S0\r", Wait, "m3\r", Wait, "m3\r", "m1\r", Wait, "S30\r", Wait} << None;
    QTest::newRow("voltage run at speed 120")
        << "Option2" << "500" << 120 << "Command31"
        << QStringList{"S0\r", Wait, "m3\r", Wait, "m3\r", "m1\r", Wait, "S120\r", Wait} << None;
    QTest::newRow("PID run at start values")
        << "Option1" << "500" << 30 << "Command32"
        << QStringList{"S0\r", Wait, "m3\r", Wait, "m3\r", "m2\r", Wait, "S30\r", Wait} << None;
    QTest::newRow("PID run at speed 0")
        << "Option3" << "500" << 0 << "Command32"
        << QStringList{"S0\r", Wait, "m3\r", Wait, "m3\r", "m2\r", Wait, "S0\r", Wait} << None;
    QTest::newRow("step after STOP selects +")
        << "Option3" << "500" << 30 << "Command28"
        << QStringList{"m3\r", Wait, "+500\r", Wait, "\r"} << "+";
    QTest::newRow("step - 120") << "Option2" << "120" << 30 << "Command28"
                                << QStringList{"m3\r", Wait, "-120\r", Wait, "\r"} << "-";
    QTest::newRow("step + empty count") << "Option1" << "" << 30 << "Command28"
                                        << QStringList{"m3\r", Wait, "+\r", Wait, "\r"} << "+";
    QTest::newRow("step - empty count") << "Option2" << "" << 30 << "Command28"
                                        << QStringList{"m3\r", Wait, "-\r", Wait, "\r"} << "-";
    QTest::newRow("step + negative count, two signs")
        << "Option1" << "-500" << 30 << "Command28"
        << QStringList{"m3\r", Wait, "+-500\r", Wait, "\r"} << "+";
    QTest::newRow("hidden step mode button") << "Option1" << "500" << 30 << "Command33"
                                             << QStringList{"m3\r", Wait} << "+";
}

void TestMotorTest::operationSendsItsLines()
{
    QFETCH(QString, directionBefore);
    QFETCH(QString, stepCount);
    QFETCH(int, speed);
    QFETCH(QString, clicked);
    QFETCH(QStringList, expected);
    QFETCH(QString, directionAfter);

    static_cast<QRadioButton *>(button(directionBefore))->setChecked(true);
    m_window->Text9->setText(stepCount);
    // The box must keep the text exactly, so the step count cleaning has not altered it before the
    // click.
    QCOMPARE(m_window->Text9->text(), stepCount);
    m_window->HScroll2->setValue(speed);
    // Label13 follows a value set from code. startTrace below drops any line that this change
    // sent.
    QCOMPARE(m_window->Label13->text(), QString::number(speed));
    startTrace();

    QAbstractButton *target = button(clicked);
    QVERIFY(target);
    if (target->isVisible())
        QTest::mouseClick(target, Qt::LeftButton);
    else
        target->click(); // a hidden button has no place to click

    QCOMPARE(finishTrace(), expected);
    QCOMPARE(direction(), directionAfter);
    // Each chunk holds exactly one carriage return, so every line, the empty one included, is its
    // own write.
    for (const QByteArray &chunk : m_device->writes)
        QCOMPARE(chunk.count('\r'), 1); // each line one write
}

// From the rows: an arrow moves the bar by 1 and the track by 10, within 0 to 250, clamping at the
// ends. Each change sends S with the new value and waits; an action that leaves the value where it
// was sends nothing. Worked example: 245 plus 10 clamps to 250, so "S250\r" goes out.
void TestMotorTest::speedBarSendsEachChange_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("action"); // QAbstractSlider::SliderAction
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("speedSetting");

    using A = QAbstractSlider;
    QTest::newRow("right arrow at 30") << 30 << int(A::SliderSingleStepAdd) << QStringList{"S31\r", Wait} << "31";
    QTest::newRow("left arrow at 30") << 30 << int(A::SliderSingleStepSub) << QStringList{"S29\r", Wait} << "29";
    QTest::newRow("track right at 30") << 30 << int(A::SliderPageStepAdd) << QStringList{"S40\r", Wait} << "40";
    QTest::newRow("track right at 245 stops at 250")
        << 245 << int(A::SliderPageStepAdd) << QStringList{"S250\r", Wait} << "250";
    QTest::newRow("track right at 250 sends nothing") << 250 << int(A::SliderPageStepAdd) << QStringList{} << "250";
    QTest::newRow("right arrow at 250 sends nothing") << 250 << int(A::SliderSingleStepAdd) << QStringList{} << "250";
    QTest::newRow("track left at 5 stops at 0") << 5 << int(A::SliderPageStepSub) << QStringList{"S0\r", Wait} << "0";
    QTest::newRow("left arrow at 0 sends nothing") << 0 << int(A::SliderSingleStepSub) << QStringList{} << "0";
}

void TestMotorTest::speedBarSendsEachChange()
{
    QFETCH(int, start);
    QFETCH(int, action);
    QFETCH(QStringList, expected);
    QFETCH(QString, speedSetting);

    m_window->HScroll2->setValue(start);
    startTrace();
    // triggerAction acts as a click on an arrow or the track would, without a mouse.
    m_window->HScroll2->triggerAction(QAbstractSlider::SliderAction(action));

    QCOMPARE(finishTrace(), expected);
    QCOMPARE(m_window->Label13->text(), speedSetting);
}

// While the thumb is held, moves send nothing and Label13 keeps its starting 30. Releasing sends
// only the last position, 120, once, and the label follows.
void TestMotorTest::draggedThumbSendsOnceOnRelease()
{
    QScrollBar *bar = m_window->HScroll2;
    bar->setSliderDown(true);
    bar->setSliderPosition(100);
    bar->setSliderPosition(120);
    QCOMPARE(finishTrace(), QStringList{});
    QCOMPARE(m_window->Label13->text(), QStringLiteral("30"));

    bar->setSliderDown(false);
    QCOMPARE(finishTrace(), (QStringList{"S120\r", Wait}));
    QCOMPARE(m_window->Label13->text(), QStringLiteral("120"));
}

// The action is scheduled when the duringWaitAfter line is written, so it runs inside the wait
// that follows. Expected lists are compared with writtenLines, which the rows show without
// carriage returns, an empty line as "". A nested operation runs to its end and the outer one then
// resumes. A direction picked inside a voltage run's stop is cleared again; one picked inside a
// PID run's stop stays. Later lines use the new direction or speed, as "-500" and the second "S31"
// show.
void TestMotorTest::actionDuringAWait_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QByteArray>("duringWaitAfter"); // the line whose wait sees the action
    QTest::addColumn<QString>("action");             // a button, or HScroll2 for its right arrow
    QTest::addColumn<QByteArrayList>("expected");
    QTest::addColumn<QString>("directionAfter");

    QTest::newRow("STOP during PID run's wait")
        << "Command32" << QByteArray("m2\r") << "Command34"
        << QByteArrayList{"S0", "m3", "m3", "m2", "S0", "m3", "m3", "S30"} << None;
    QTest::newRow("STOP during voltage run's wait")
        << "Command31" << QByteArray("m1\r") << "Command34"
        << QByteArrayList{"S0", "m3", "m3", "m1", "S0", "m3", "m3", "S30"} << None;
    QTest::newRow("direction picked in voltage run's stop is cleared")
        << "Command31" << QByteArray("S0\r") << "Option2"
        << QByteArrayList{"S0", "m3", "m3", "m1", "S30"} << None;
    QTest::newRow("direction picked in PID run's stop stays")
        << "Command32" << QByteArray("S0\r") << "Option2"
        << QByteArrayList{"S0", "m3", "m3", "m2", "S30"} << "-";
    QTest::newRow("direction clicked during step mode wait is sent")
        << "Command28" << QByteArray("m3\r") << "Option2"
        << QByteArrayList{"m3", "-500", ""} << "-";
    QTest::newRow("speed change during voltage run's wait")
        << "Command31" << QByteArray("m1\r") << "HScroll2"
        << QByteArrayList{"S0", "m3", "m3", "m1", "S31", "S31"} << None;
}

void TestMotorTest::actionDuringAWait()
{
    QFETCH(QString, clicked);
    QFETCH(QByteArray, duringWaitAfter);
    QFETCH(QString, action);
    QFETCH(QByteArrayList, expected);
    QFETCH(QString, directionAfter);

    bool acted = false;
    // The earlier hook is kept and called first, so m_trace still records every write.
    const auto previous = m_device->onWrite;
    m_device->onWrite = [&](const QByteArray &bytes) {
        previous(bytes);
        // acted limits the action to one time, though the watched line may be written again, as a
        // nested STOP writes "S0\r" and "m3\r" again.
        if (acted || bytes != duringWaitAfter)
            return;
        acted = true;
        // Runs at the next pump of events, which is the wait after this line.
        QTimer::singleShot(0, m_window.get(), [this, action] {
            if (action == QStringLiteral("HScroll2"))
                m_window->HScroll2->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            else
                QTest::mouseClick(button(action), Qt::LeftButton);
        });
    };

    QTest::mouseClick(button(clicked), Qt::LeftButton);

    // acted shows that the watched line was written; the list then shows where the nested lines
    // fell.
    QVERIFY(acted);
    QCOMPARE(m_device->writtenLines(), expected);
    QCOMPARE(direction(), directionAfter);
}

// Pasted rows set the whole text at once; typed rows send key by key, starting with the cursor at
// the end. At most four characters stay. Typing accepts digits and a leading minus, and drops the
// locale's decimal separator and a blank without a message. Pasted numbers are floored and cut to
// four characters: "1e9" floors to 1000000000 and becomes "1000", and "1e999" is first cut to
// "1e99". Zero, letters, a lone minus or a foreign separator empty the box with two messages. An
// emptied box gets one.
void TestMotorTest::cleanStepCount_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("pasted"); // set at once, or typed key by key
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("messages");

    QTest::newRow("digit typed behind 500") << PointLocale << "500" << "1" << false << "5001" << 0;
    QTest::newRow("fifth character is refused") << PointLocale << "5001" << "2" << false << "5001" << 0;
    QTest::newRow("letter typed behind 500") << PointLocale << "500" << "a" << false << "" << 2;
    QTest::newRow("last character deleted") << PointLocale << "5" << Backspace << false << "" << 1;
    QTest::newRow("0 typed into empty box") << PointLocale << "" << "0" << false << "" << 2;
    QTest::newRow("- typed into empty box") << PointLocale << "" << "-" << false << "" << 2;
    QTest::newRow("- typed in front of 500") << PointLocale << "500" << Home + "-" << false << "-500" << 0;
    QTest::newRow("point typed behind 12, point locale") << PointLocale << "12" << "." << false << "12" << 0;
    QTest::newRow("comma typed behind 12, comma locale") << CommaLocale << "12" << "," << false << "12" << 0;
    QTest::newRow("point typed behind 12, comma locale") << CommaLocale << "12" << "." << false << "" << 2;
    QTest::newRow("blank typed in front of 7") << PointLocale << "7" << Home + " " << false << "7" << 0;

    QTest::newRow("12.5 pasted, point locale") << PointLocale << "500" << "12.5" << true << "12" << 0;
    QTest::newRow("12,5 pasted, comma locale") << CommaLocale << "500" << "12,5" << true << "12" << 0;
    QTest::newRow("-3.5 pasted") << PointLocale << "500" << "-3.5" << true << "-4" << 0;
    QTest::newRow("blank and 7 pasted") << PointLocale << "500" << " 7" << true << "7" << 0;
    QTest::newRow("1e3 pasted") << PointLocale << "500" << "1e3" << true << "1000" << 0;
    QTest::newRow("1e9 pasted keeps four digits") << PointLocale << "500" << "1e9" << true << "1000" << 0;
    QTest::newRow("1e99 pasted keeps four digits") << PointLocale << "500" << "1e99" << true << "1000" << 0;
    QTest::newRow("1e999 pasted is cut to 1e99") << PointLocale << "500" << "1e999" << true << "1000" << 0;
    QTest::newRow("-1e9 pasted keeps four characters") << PointLocale << "500" << "-1e9" << true << "-100" << 0;
    QTest::newRow("0.5 pasted floors to 0, then empty") << PointLocale << "500" << "0.5" << true << "" << 2;
    QTest::newRow("0 pasted") << PointLocale << "500" << "0" << true << "" << 2;
    QTest::newRow("letters pasted") << PointLocale << "500" << "abc" << true << "" << 2;
    QTest::newRow("empty pasted") << PointLocale << "500" << "" << true << "" << 1;
    QTest::newRow("same text pasted") << PointLocale << "500" << "500" << true << "500" << 0;
}

void TestMotorTest::cleanStepCount()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, before);
    QFETCH(QString, input);
    QFETCH(bool, pasted);
    QFETCH(QString, after);
    QFETCH(int, messages);

    QLocale::setDefault(locale);
    QLineEdit *box = m_window->Text9;
    box->setText(before);
    QCOMPARE(box->text(), before);
    m_dialogs.clear();

    if (pasted) {
        box->setText(input);
    } else {
        box->setFocus();
        // end(false) moves the cursor to the end without selecting, so typed keys append unless
        // Home moves it to the front.
        box->end(false);
        for (const QChar c : input) {
            if (QString(c) == Backspace)
                QTest::keyClick(box, Qt::Key_Backspace);
            else if (QString(c) == Home)
                QTest::keyClick(box, Qt::Key_Home);
            else
                QTest::keyClick(box, c.toLatin1());
        }
    }

    QCOMPARE(box->text(), after);
    // Whatever remains is empty, or is already a text that readWholeNumberText returns unchanged.
    QVERIFY(box->text().isEmpty() || readWholeNumberText(box->text()) == box->text());
    QCOMPARE(m_dialogs.shown.size(), messages);
    // Every message must be an information box with the same fixed text and title.
    for (const ScriptedDialogs::Shown &shown : m_dialogs.shown) {
        QCOMPARE(shown.kind, ScriptedDialogs::Kind::Inform);
        QCOMPARE(shown.text, QStringLiteral("Csak egész számérték a megengedett!"));
        QCOMPARE(shown.title, QStringLiteral("Hibás adatbevitel"));
    }
    QVERIFY(m_device->writes.isEmpty()); // cleaning never talks to the board
}

// QTEST_MAIN creates the full application that the window and its widgets need.
QTEST_MAIN(TestMotorTest)
#include "test_motortest.moc"
