// Which Qt platform the program asks for before it starts: X11 whenever there is an X display and the
// user chose nothing (a Wayland desktop included), the user's choice otherwise; and where a failure to
// draw may be said in a message box.
#include "projector/PlatformChoice.h"

#include <QtTest>

class PlatformChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void request_data();
    void request();
    void headless();
};

void PlatformChoiceTest::request_data()
{
    QTest::addColumn<QString>("chosen"); // "-" for unset
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("requested"); // "-" for leave as it is
    QTest::newRow("X11 desktop") << "-"
                                 << ":0"
                                 << "xcb";
    QTest::newRow("Wayland desktop with its X server") << "-"
                                                       << ":1"
                                                       << "xcb";
    QTest::newRow("empty choice counts as none") << ""
                                                 << ":0"
                                                 << "xcb";
    QTest::newRow("user chose Wayland") << "wayland"
                                        << ":0"
                                        << "-";
    QTest::newRow("user chose offscreen") << "offscreen"
                                          << "-"
                                          << "-";
    QTest::newRow("no X display") << "-"
                                  << "-"
                                  << "-";
    QTest::newRow("empty X display") << "-"
                                     << ""
                                     << "-";
}

void PlatformChoiceTest::request()
{
    QFETCH(QString, chosen);
    QFETCH(QString, display);
    QFETCH(QString, requested);
    QByteArray const chosenBytes = chosen.toUtf8();
    QByteArray const displayBytes = display.toUtf8();
    auto result = PlatformToRequest(chosen == "-" ? nullptr : chosenBytes.constData(), display == "-" ? nullptr : displayBytes.constData());
    QCOMPARE(result.has_value() ? QString::fromStdString(*result) : QStringLiteral("-"), requested);
}

void PlatformChoiceTest::headless()
{
    QVERIFY(IsHeadlessPlatform("offscreen"));
    QVERIFY(IsHeadlessPlatform("minimal"));
    QVERIFY(!IsHeadlessPlatform("xcb"));
    QVERIFY(!IsHeadlessPlatform("wayland"));
}

QTEST_GUILESS_MAIN(PlatformChoiceTest)
#include "PlatformChoiceTest.moc"
