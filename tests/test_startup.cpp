// Start-up and the close request: a port in use ends the program before the
// window shows and before the list file is read; a missing port is silent;
// closing asks first and ends the program only on Yes, also inside a wait.
#include "app/programlifecycle.h"
#include "app/terminal.h"
#include "link/controllerlink.h"
#include "link/parameterquery.h"
#include "support/fakedevice.h"
#include "support/scripteddialogs.h"
#include "ui/form1.h"
#include "ui/listbox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void portInUseEndsBeforeWindowAndList();
    void missingPortStartsSilentlyAndLoadsList();
    void closeAnsweredNoKeepsWindow();
    void closeAnsweredYesEndsProgram();
    void closeDuringWaitEndsProgramAtOnce();

private:
    void writeListFile(const QByteArray &bytes);

    QTemporaryDir m_folder;
    FakeDevice m_device;
    ScriptedDialogs m_dialogs;
    int m_exits = 0;
};

// QTest runs every slot on one object, so the folder, device and dialogs live across tests; init
// removes the list file, closes the device and clears its counts, writes and scripted answers
// before each one.
void TestStartup::init()
{
    QVERIFY(m_folder.isValid());
    QFile::remove(m_folder.filePath(QStringLiteral("ZEMparam.txt")));
    m_device.close();
    m_device.openResult = SerialDevice::OpenResult::Opened;
    m_device.openCalls = 0;
    m_device.writes.clear();
    // The device answers nothing unless a test arranges it; the wait in
    // closeDuringWaitEndsProgramAtOnce relies on that.
    m_device.beSilent();
    m_dialogs = ScriptedDialogs();
    m_exits = 0;
}

void TestStartup::writeListFile(const QByteArray &bytes)
{
    QFile file(m_folder.filePath(QStringLiteral("ZEMparam.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The QFile closes when it goes out of scope, so the bytes are on disk before the Terminal
    // reads them.
    file.write(bytes);
}

void TestStartup::portInUseEndsBeforeWindowAndList()
{
    // No list file: reading it would have shown its "not available" message.
    m_device.openResult = SerialDevice::OpenResult::InUse;
    // Each call of the exit callback raises m_exits, which is how these tests see the program end;
    // start returns false when the program ends at start-up.
    Terminal terminal({m_device, m_dialogs, m_folder.path(), [this] { ++m_exits; }});
    QVERIFY(!terminal.start());

    QCOMPARE(m_exits, 1);
    QCOMPARE(m_device.lastPortName, ControllerLink::comPortName());
    QCOMPARE(m_device.lastSettings.toString(), QStringLiteral("38400,N,8,1"));
    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown[0].kind, ScriptedDialogs::Kind::Inform);
    QCOMPARE(m_dialogs.shown[0].text, QStringLiteral("COM1 Port használatban van."));
    QCOMPARE(m_dialogs.shown[0].title, QString()); // the application title
    QVERIFY(!terminal.window().isVisible());
    // An empty list box together with the single dialog shows that start-up stopped before loading
    // the list.
    QCOMPARE(terminal.window().List1->count(), 0);
}

void TestStartup::missingPortStartsSilentlyAndLoadsList()
{
    writeListFile("< Komment > P0:1000,P1:5130,P2:1300,P3:120,P4:240,P5:600,P6:256,P7:1<end>\r\n");
    m_device.openResult = SerialDevice::OpenResult::Failed;
    Terminal terminal({m_device, m_dialogs, m_folder.path(), [this] { ++m_exits; }});
    QVERIFY(terminal.start());

    QCOMPARE(m_exits, 0);
    // A port that fails to open is tried twice, and neither failure shows a dialog.
    QCOMPARE(m_device.openCalls, 2);
    QVERIFY(m_dialogs.shown.isEmpty());
    QVERIFY(terminal.window().isVisible());
    QCOMPARE(terminal.window().List1->count(), 1);
}

void TestStartup::closeAnsweredNoKeepsWindow()
{
    // An empty list file lets start-up read it without a message, so the close question is the
    // only dialog shown.
    writeListFile("");
    Terminal terminal({m_device, m_dialogs, m_folder.path(), [this] { ++m_exits; }});
    QVERIFY(terminal.start());
    // The pointer is set busy first, so the check after No shows that refusing the close puts the
    // default pointer back.
    terminal.window().setMousePointer(Form1::MousePointer::Busy);

    m_dialogs.confirmAnswers = {false};
    // close() returns false when the close is refused.
    QVERIFY(!terminal.window().close());

    QCOMPARE(m_dialogs.shown.size(), 1);
    QCOMPARE(m_dialogs.shown[0].kind, ScriptedDialogs::Kind::Confirm);
    QCOMPARE(m_dialogs.shown[0].text, QStringLiteral("Biztos, hogy kilép?"));
    QCOMPARE(m_dialogs.shown[0].title, QStringLiteral("Kilépés"));
    QVERIFY(terminal.window().isVisible());
    QCOMPARE(terminal.window().mousePointer(), Form1::MousePointer::Default);
    QVERIFY(terminal.link().isOpen());
    QCOMPARE(m_exits, 0);
}

void TestStartup::closeAnsweredYesEndsProgram()
{
    writeListFile("");
    Terminal terminal({m_device, m_dialogs, m_folder.path(), [this] { ++m_exits; }});
    QVERIFY(terminal.start());

    m_dialogs.confirmAnswers = {true};
    terminal.window().close();

    QCOMPARE(m_dialogs.texts(), QStringList{QStringLiteral("Biztos, hogy kilép?")});
    QCOMPARE(m_exits, 1);
    // Ending the program closes the port.
    QVERIFY(!terminal.link().isOpen());
}

void TestStartup::closeDuringWaitEndsProgramAtOnce()
{
    writeListFile("");
    Terminal terminal({m_device, m_dialogs, m_folder.path(), [this] { ++m_exits; }});
    QVERIFY(terminal.start());

    // A silent board: the query waits until the operator closes the window.
    m_dialogs.confirmAnswers = {true};
    // The timer can fire only while events are pumped, that is inside the wait that queryParameter
    // starts after writing P0; Yes there ends the program and closes the port, which ends the
    // wait, so no text reaches the callback.
    QTimer::singleShot(30, &terminal.window(), [&] { terminal.window().close(); });
    QStringList shown;
    queryParameter(terminal.link(), 0, [&](const QString &text) { shown << text; });

    QCOMPARE(m_exits, 1);
    QVERIFY(!terminal.link().isOpen());
    QVERIFY(shown.isEmpty());
    QCOMPARE(m_device.writes, QList<QByteArray>{"P0\r"});
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
