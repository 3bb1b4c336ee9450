// The window icon is built from the icon files that the package installs
// for the desktop (packaging/icons/hicolor): every size is there, and each
// is that file's picture, not one scaled from another size.
#include "ui/appicon.h"

#include <QImage>
#include <QTest>

class TestAppIcon : public QObject
{
    Q_OBJECT

private slots:
    void everySizeIsTheInstalledFile_data();
    void everySizeIsTheInstalledFile();
};

void TestAppIcon::everySizeIsTheInstalledFile_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestAppIcon::everySizeIsTheInstalledFile()
{
    QFETCH(int, size);
    const QString file = QFINDTESTDATA(
        QStringLiteral("../packaging/icons/hicolor/%1x%1/apps/zem-terminal.png").arg(size));
    QVERIFY2(!file.isEmpty(), "no installed icon file of this size");
    const QImage installed(file);
    QCOMPARE(installed.size(), QSize(size, size));

    const QIcon icon = appIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    const QImage shown = icon.pixmap(QSize(size, size)).toImage().convertToFormat(installed.format());
    QCOMPARE(shown, installed);
}

QTEST_MAIN(TestAppIcon)
#include "test_appicon.moc"
