// Trials ("TESZT") and stores ("MENT") of one parameter and of all of them:
// the bytes of every write in order, the mouse pointer at each write, the
// messages and the question after "Mind MENT", and trials started inside
// another trial's wait.
#include "common/parametertable.h"
#include "link/controllerlink.h"
#include "params/parametereditor.h"
#include "sim/boardmodel.h"
#include "support/boardlines.h"
#include "support/editorrig.h"
#include "support/fakedevice.h"
#include "support/scripteddialogs.h"
#include "ui/form1.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

using Chunks = QList<QByteArray>;
using BoardLines::queryOf;
using BoardLines::storeLines;
using BoardLines::trialLines;
using Pointer = Form1::MousePointer;
using Pointers = QList<Pointer>;

namespace {

// Adds to the editor rig a record of the window's pointer at each write and of the write count
// when the first dialog shows; init calls watch once the device answers from the board, and a test
// that sets device.onWrite itself replaces the pointer record.
struct Rig : EditorRig
{

    Pointers pointers; // the window's pointer at each write
    // Stays -1 if no dialog shows; otherwise the number of writes made before the first one, e.g.
    // 3 when an empty box is reported after three writes.
    int writesAtFirstDialog = -1;

    void watch()
    {
        device.onWrite = [this](const QByteArray &) { pointers << window.mousePointer(); };
        dialogs.onShow = [this](const ScriptedDialogs::Shown &) {
            if (writesAtFirstDialog < 0)
                writesAtFirstDialog = int(device.writes.size());
        };
    }
};

// repeated(Busy, 6) gives six Busy entries, used to build the expected pointer lists.
Pointers repeated(Pointer p, int count)
{
    return Pointers(count, p);
}

const QString NoValue = QStringLiteral("Nincs érték megadva.");
const QString SaveQuestion = QStringLiteral(
    "Microcontrollerbe a paraméterek elmentve , szeretnéd ZEMparam.txt filébe is menteni a beállításokat ?");

} // namespace

class TestTrialStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneParameter_data();
    void oneParameter();
    void testAllSendsFilledBoxesOnly();
    void testAllWithAllEmpty();
    void saveAllWithAllEmpty();
    void saveAllAnsweredNo();
    void saveAllAnsweredYes();
    void saveAllAnsweredYesWithoutList();

    void waitsForTheBoardAfterTheValue_data();
    void waitsForTheBoardAfterTheValue();
    void barMovedDuringTrialStartsNestedTrial();
    void allOperationsJudgeEachBoxWhenItsTurnComes();
    void sameTrialStartedInsideItsOwnWait();

private:
    std::unique_ptr<Rig> m_rig;
};

// A fixed English locale makes any locale-aware number conversion behave the same on every
// machine; a fresh rig per test means a new window, board and device, with the link opened before
// the device is told to answer from the board.
void TestTrialStore::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_rig = std::make_unique<Rig>();
    QCOMPARE(m_rig->link.openLink(), SerialDevice::OpenResult::Opened);
    m_rig->device.answerWith(m_rig->board);
    m_rig->watch();
}

void TestTrialStore::cleanup()
{
    // Destroying the rig here leaves the next init nothing from the last test.
    m_rig.reset();
}

void TestTrialStore::oneParameter_data()
{
    QTest::addColumn<bool>("store"); // false: "TESZT"
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Pointer>("pointerBefore");
    QTest::addColumn<Chunks>("writes");
    QTest::addColumn<Pointers>("pointers");
    QTest::addColumn<int>("writesAtMessage"); // -1: no message
    QTest::addColumn<Pointer>("pointerAfter");
    QTest::addColumn<QString>("current"); // the current value box afterwards

    const Pointer D = Pointer::Default;
    const Pointer B = Pointer::Busy;
    // Eleven writes, one pointer each: three default, six busy, two default, so the trial shows
    // busy from its fourth write through its ninth.
    QTest::newRow("TESZT P0 1000") << false << 0 << "1000" << D << trialLines(0, "1000")
                                   << (Pointers{D, D, D} + repeated(B, 6) + Pointers{D, D}) << -1 << D
                                   << "1000";
    QTest::newRow("TESZT P3 -3") << false << 3 << "-3" << D << trialLines(3, "-3")
                                 << (Pointers{D, D, D} + repeated(B, 6) + Pointers{D, D}) << -1 << D << "-3";
    // An empty box: the trial writes P7, reports the missing value after three writes, goes on
    // with the default pointer, and the current box shows the board's 1; a busy pointer on entry
    // ends as default.
    QTest::newRow("TESZT P7 empty") << false << 7 << "" << B << Chunks{"P7\r", "\r", "P7\r", "\r", "P7\r"}
                                    << Pointers{B, B, B, D, D} << 3 << D << "1";
    // A store keeps whatever pointer it finds: all eleven writes see busy here and default in the
    // next row.
    QTest::newRow("MENT P0 1000") << true << 0 << "1000" << B << storeLines(0, "1000") << repeated(B, 11) << -1
                                  << B << "1000";
    QTest::newRow("MENT P5 777") << true << 5 << "777" << D << storeLines(5, "777") << repeated(D, 11) << -1
                                 << D << "777";
    QTest::newRow("MENT P3 -3") << true << 3 << "-3" << D << storeLines(3, "-3") << repeated(D, 11) << -1 << D
                                << "-3";
    // An empty box on store: three writes, then the message, and the busy pointer is left as it
    // was.
    QTest::newRow("MENT P0 empty") << true << 0 << "" << B << Chunks{"P0\r", "\r", "P0\r"} << repeated(B, 3) << 3
                                   << B << "1000";
}

void TestTrialStore::oneParameter()
{
    QFETCH(bool, store);
    QFETCH(int, n);
    QFETCH(QString, value);
    QFETCH(Pointer, pointerBefore);
    QFETCH(Chunks, writes);
    QFETCH(Pointers, pointers);
    QFETCH(int, writesAtMessage);
    QFETCH(Pointer, pointerAfter);
    QFETCH(QString, current);
    Rig &r = *m_rig;
    // The controls of parameter n: its new-value box, current-value box and its test and save
    // buttons.
    const ParameterControls c = r.window.parameterControls(n);
    c.newBox->setText(value);
    r.window.setMousePointer(pointerBefore);

    (store ? c.saveButton : c.testButton)->click();

    QCOMPARE(r.device.writes, writes);
    QCOMPARE(r.pointers, pointers);
    QCOMPARE(r.writesAtFirstDialog, writesAtMessage);
    if (writesAtMessage >= 0) {
        QCOMPARE(r.dialogs.shown.size(), 1);
        QCOMPARE(r.dialogs.shown[0].kind, ScriptedDialogs::Kind::Inform);
        QCOMPARE(r.dialogs.shown[0].text, NoValue);
        QCOMPARE(r.dialogs.shown[0].title, QStringLiteral("Hiba"));
    } else {
        QVERIFY(r.dialogs.shown.isEmpty());
    }
    QCOMPARE(r.window.mousePointer(), pointerAfter);
    QCOMPARE(c.newBox->text(), value);
    QCOMPARE(c.currentBox->text(), current);
    // With an empty box nothing reaches the board, so its values are checked only for filled rows.
    if (!value.isEmpty()) {
        QCOMPARE(r.board.workingValue(n), value.toInt());
        QCOMPARE(r.board.storeCount(), store ? 1 : 0);
    }
}

void TestTrialStore::testAllSendsFilledBoxesOnly()
{
    Rig &r = *m_rig;
    r.window.Text13->setText(QStringLiteral("130"));
    r.window.Text16->setText(QStringLiteral("300"));

    r.window.Command27->click();

    // Only the boxes of P3 and P6 hold text, so only their trials are written, in parameter order.
    QCOMPARE(r.device.writes, trialLines(3, "130") + trialLines(6, "300"));
    QVERIFY(r.dialogs.shown.isEmpty());
    QCOMPARE(r.board.workingValue(3), 130);
    QCOMPARE(r.board.workingValue(6), 300);
    QCOMPARE(r.board.storeCount(), 0);
}

void TestTrialStore::testAllWithAllEmpty()
{
    Rig &r = *m_rig;
    r.window.setMousePointer(Pointer::Busy);
    // The refusal writes nothing and leaves the busy pointer as it was.
    r.window.Command27->click();

    QVERIFY(r.device.writes.isEmpty());
    QCOMPARE(r.dialogs.texts(), QStringList{QStringLiteral("Nincs elküldhető paraméter.")});
    QCOMPARE(r.dialogs.shown[0].kind, ScriptedDialogs::Kind::Inform);
    QCOMPARE(r.dialogs.shown[0].title, QString());
    QCOMPARE(r.window.mousePointer(), Pointer::Busy);
}

void TestTrialStore::saveAllWithAllEmpty()
{
    Rig &r = *m_rig;
    int appended = 0;
    // The row append only counts its calls here, so no list file is touched.
    r.editor.setAppendRowToFile([&] { ++appended; });
    r.window.setMousePointer(Pointer::Busy);

    r.window.Command20->click();

    QVERIFY(r.device.writes.isEmpty());
    QCOMPARE(r.dialogs.texts(), QStringList{QStringLiteral("Nincs legalább egy új paraméter. Nincs mentés.")});
    QCOMPARE(r.dialogs.shown[0].kind, ScriptedDialogs::Kind::Inform);
    QCOMPARE(r.dialogs.shown[0].title, QString());
    QCOMPARE(appended, 0);
    QCOMPARE(r.window.mousePointer(), Pointer::Busy);
}

void TestTrialStore::saveAllAnsweredNo()
{
    Rig &r = *m_rig;
    int appended = 0;
    r.editor.setAppendRowToFile([&] { ++appended; });
    r.window.Text10->setText(QStringLiteral("900"));
    // -3 checks that a negative value is stored as written.
    r.window.Text15->setText(QStringLiteral("-3"));
    r.window.Text17->setText(QStringLiteral("42"));
    r.window.setMousePointer(Pointer::Busy);
    r.dialogs.confirmAnswers = {false};

    r.window.Command20->click();

    const Chunks stores = storeLines(0, "900") + storeLines(5, "-3") + storeLines(7, "42");
    QCOMPARE(r.device.writes, stores);
    // The question comes only after every store write of the three parameters.
    QCOMPARE(r.writesAtFirstDialog, int(stores.size()));
    QCOMPARE(r.dialogs.shown.size(), 1);
    QCOMPARE(r.dialogs.shown[0].kind, ScriptedDialogs::Kind::Confirm);
    QCOMPARE(r.dialogs.shown[0].text, SaveQuestion);
    QCOMPARE(r.dialogs.shown[0].title, QStringLiteral("Paraméterek mentése"));
    QCOMPARE(r.dialogs.unscripted, 0);
    // Answering No appends no row.
    QCOMPARE(appended, 0);
    // Every store write saw the busy pointer, and the operation ends with the default one even
    // though it began busy.
    QCOMPARE(r.pointers, repeated(Pointer::Busy, int(stores.size())));
    QCOMPARE(r.window.mousePointer(), Pointer::Default);
    QCOMPARE(r.board.storeCount(), 3);
    QCOMPARE(r.board.storedValue(0), 900);
    QCOMPARE(r.board.storedValue(5), -3);
    QCOMPARE(r.board.storedValue(7), 42);
    // The stores leave the new values for the list row.
    QCOMPARE(r.window.Text10->text(), QStringLiteral("900"));
}

void TestTrialStore::saveAllAnsweredYes()
{
    Rig &r = *m_rig;
    QList<Pointer> atAppend;
    QStringList boxesAtAppend;
    // Records, at the moment the row is appended, the pointer and the text of Text11 and Text12:
    // the row is built while the typed values are still in place.
    r.editor.setAppendRowToFile([&] {
        atAppend << r.window.mousePointer();
        boxesAtAppend << r.window.Text11->text() << r.window.Text12->text();
    });
    r.window.Text11->setText(QStringLiteral("4000"));
    r.dialogs.confirmAnswers = {true};

    r.window.Command20->click();

    QCOMPARE(r.device.writes, storeLines(1, "4000"));
    QCOMPARE(r.dialogs.texts(), QStringList{SaveQuestion});
    QCOMPARE(atAppend, QList<Pointer>{Pointer::Busy});
    QCOMPARE(boxesAtAppend, (QStringList{"4000", ""}));
    QCOMPARE(r.window.mousePointer(), Pointer::Default);
}

void TestTrialStore::saveAllAnsweredYesWithoutList()
{
    Rig &r = *m_rig;
    // No append handler is set here; after Yes the operation still ends with the default pointer.
    r.window.Text11->setText(QStringLiteral("4000"));
    r.window.setMousePointer(Pointer::Busy);
    r.dialogs.confirmAnswers = {true};

    r.window.Command20->click();

    QCOMPARE(r.dialogs.texts(), QStringList{SaveQuestion});
    QCOMPARE(r.window.mousePointer(), Pointer::Default);
}

void TestTrialStore::waitsForTheBoardAfterTheValue_data()
{
    QTest::addColumn<bool>("store");
    QTest::addColumn<QByteArray>("valueWrite");
    QTest::addColumn<QByteArray>("writeAfterWait");
    // For TESZT the value goes out alone and the next write is a bare return; for MENT the value
    // and W 0 go in one write and the next is a query of P0.
    QTest::newRow("TESZT") << false << QByteArray("1000\r") << QByteArray("\r");
    QTest::newRow("MENT") << true << QByteArray("1000\rW 0\r") << QByteArray("P0\r");
}

void TestTrialStore::waitsForTheBoardAfterTheValue()
{
    // A handler that the operator starts right after the value went out runs
    // inside the wait that follows it, so its line goes out before the
    // operation's next one. Without that wait it would come only later,
    // inside the next query.
    QFETCH(bool, store);
    QFETCH(QByteArray, valueWrite);
    QFETCH(QByteArray, writeAfterWait);
    Rig &r = *m_rig;
    r.window.Text10->setText(QStringLiteral("1000"));
    // This handler replaces the rig's pointer record; the zero-delay timer sends S0 only once
    // events are pumped, which happens in the wait after the value write.
    r.device.onWrite = [&](const QByteArray &bytes) {
        if (bytes == valueWrite)
            QTimer::singleShot(0, &r.window, [&] { r.link.sendLine(QStringLiteral("S0")); });
    };

    (store ? r.window.Command12 : r.window.Command1)->click();

    const qsizetype at = r.device.writes.indexOf(valueWrite);
    QVERIFY(at >= 0);
    // The value write must be followed directly by S0 and then the operation's own next write.
    QCOMPARE(r.device.writes.mid(at, 3), (Chunks{valueWrite, "S0\r", writeAfterWait}));
}

void TestTrialStore::barMovedDuringTrialStartsNestedTrial()
{
    // With instant test on, the operator steps HScroll4 while the trial of
    // P0 waits for the board's answer to its value line.
    Rig &r = *m_rig;
    r.window.Check1->click();
    r.window.Text10->setText(QStringLiteral("1000"));
    r.device.onWrite = [&](const QByteArray &bytes) {
        // This handler keeps the pointer record itself, since it replaces the rig's.
        r.pointers << r.window.mousePointer();
        if (bytes != "1000\r")
            return;
        QTimer::singleShot(0, &r.window, [&] {
            // One single step of HScroll4 sets P1's new value to 2 and, with instant test on, runs
            // a whole trial of P1 inside the outer wait.
            r.window.HScroll4->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            // The nested queries took the answer the outer wait was after;
            // the board says something more.
            r.device.deliverLater("OK\r\n");
        });
    };

    r.window.Command1->click();

    const Chunks outerStart{"P0\r", "\r", "P0\r", "1000\r"};
    const Chunks outerEnd{"\r", "P0\r", "P0\r", "P0\r", "P0\r", "\r", "P0\r"};
    // The nested trial's writes sit between the outer value write and the outer trial's remaining
    // seven.
    QCOMPARE(r.device.writes, outerStart + trialLines(1, "2") + outerEnd);
    // The nested trial ends with the arrow, while the outer one still runs.
    const Pointer D = Pointer::Default;
    const Pointer B = Pointer::Busy;
    const Pointers nested = Pointers{B, B, B} + repeated(B, 6) + Pointers{D, D};
    // The outer trial is busy at its value write; after the nested trial sets the default pointer,
    // the outer one's last seven writes see default.
    QCOMPARE(r.pointers, (Pointers{D, D, D, B} + nested + repeated(D, 7)));
    QCOMPARE(r.window.Text11->text(), QStringLiteral("2"));
    QCOMPARE(r.window.Text2->text(), QStringLiteral("2"));
    // Text1 shows the 1000 the outer trial read back for P0, Text2 the 2 of P1.
    QCOMPARE(r.window.Text1->text(), QStringLiteral("1000"));
    QCOMPARE(r.board.workingValue(1), 2);
    QVERIFY(r.dialogs.shown.isEmpty());
}

void TestTrialStore::allOperationsJudgeEachBoxWhenItsTurnComes()
{
    // Text10 and Text16 hold values when "Mind TESZT" starts. While the
    // trial of P0 waits, the hidden clear button empties every box and a
    // step of HScroll6 fills Text13: P3 is tried, P6 is not.
    Rig &r = *m_rig;
    r.window.Text10->setText(QStringLiteral("500"));
    r.window.Text16->setText(QStringLiteral("300"));
    r.device.onWrite = [&](const QByteArray &bytes) {
        if (bytes != "500\r")
            return;
        QTimer::singleShot(0, &r.window, [&] {
            r.window.Command35->click();
            r.window.HScroll6->triggerAction(QAbstractSlider::SliderPageStepAdd);
        });
    };

    r.window.Command27->click();

    // P0's trial was already under way and finishes; P3 is tried with the 11 the page step put in
    // Text13, and P6, emptied before its turn, is skipped.
    QCOMPARE(r.device.writes, trialLines(0, "500") + trialLines(3, "11"));
    QVERIFY(r.dialogs.shown.isEmpty());
    QVERIFY(r.window.Text10->text().isEmpty());
    QVERIFY(r.window.Text16->text().isEmpty());
    // The board keeps its earlier value for P6.
    QCOMPARE(r.board.workingValue(6), 256);
}

void TestTrialStore::sameTrialStartedInsideItsOwnWait()
{
    Rig &r = *m_rig;
    r.window.Text14->setText(QStringLiteral("250"));
    // Only the first value write clicks again; without the flag the inner trial's own value write
    // would nest another trial, and so on.
    bool again = true;
    r.device.onWrite = [&](const QByteArray &bytes) {
        if (bytes != "250\r" || !again)
            return;
        again = false;
        QTimer::singleShot(0, &r.window, [&] {
            // Clicking the same TESZT inside its own wait runs a complete second trial of P4; then
            // the board is made to say OK once more.
            r.window.Command16->click();
            r.device.deliverLater("OK\r\n");
        });
    };

    r.window.Command16->click();

    const Chunks outerStart{"P4\r", "\r", "P4\r", "250\r"};
    const Chunks outerEnd{"\r", "P4\r", "P4\r", "P4\r", "P4\r", "\r", "P4\r"};
    QCOMPARE(r.device.writes, outerStart + trialLines(4, "250") + outerEnd);
    // Text5, P4's current box, shows the value both trials read back.
    QCOMPARE(r.window.Text5->text(), QStringLiteral("250"));
    QCOMPARE(r.window.mousePointer(), Pointer::Default);
}

QTEST_MAIN(TestTrialStore)
#include "test_trialstore.moc"
