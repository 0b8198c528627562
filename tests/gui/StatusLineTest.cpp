// The status line: number formatting and the whole line, as tables.
#include "projector/StatusLine.h"
#include "MainFormHarness.h"

#include <QLocale>
#include <QTabBar>
#include <QtTest>

// Qt Test runs each private slot as a test, and a slot named X_data feeds X its rows, which QFETCH
// reads one at a time by column name and type.
class StatusLineTest : public QObject {
    Q_OBJECT
private slots:
    void fixedTwoDecimals_data();
    void fixedTwoDecimals();
    void wholeLine_data();
    void wholeLine();
    void localeSeparator_data();
    void localeSeparator();
    void retraceTagAndDocumentation();
};

void StatusLineTest::fixedTwoDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("exact half rounds away from zero") << 15.625 << "15.63";
    // 0.125 is exact in binary, so this is a true tie, and the expected 0.13 shows ties go away
    // from zero.
    QTest::newRow("printf would round this one down") << 0.125 << "0.13";
    QTest::newRow("60 Hz pulse") << 1000.0 / 60.0 << "16.67";
    QTest::newRow("280 Hz pulse") << 1000.0 / 280.0 << "3.57";
    // Adding 0.1 steps can leave a value like this one just under 59, and it still has to show as
    // 59.00.
    QTest::newRow("0.1 steps carry their error") << 58.999999999999986 << "59.00";
    QTest::newRow("carry into the integer") << 9.999 << "10.00";
    // 9.995 has no exact binary form, and the expected 9.99 shows that its 18-digit decimal text
    // decides the rounding.
    QTest::newRow("18 digits decide, not the exact binary") << 9.995 << "9.99";
    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("large") << 123456.0 << "123456.00";
    QTest::newRow("negative") << -2.345 << "-2.35";
    // -0.001 rounds to zero, and the expected text has no "-0.00".
    QTest::newRow("tiny negative shows no sign") << -0.001 << "0.00";
}

void StatusLineTest::fixedTwoDecimals()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(status_line::formatFixed2(value)), shown);
}

void StatusLineTest::wholeLine_data()
{
    QTest::addColumn<double>("clock");
    QTest::addColumn<bool>("fine");
    QTest::addColumn<int>("segments");
    QTest::addColumn<int>("planes");
    QTest::addColumn<bool>("wheel");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("line");
    // Pulse is 1000 / clock ms, and without the wheel FPS is clock / planes, so 60 / 4 gives
    // 15.00. The suffix goes after FPS, and two spaces and the hint end the line.
    QTest::newRow("crosshatch, 4 segments")
        << 60.0 << false << 4 << 4 << false << " | Density: 6 (V) | Width: 2"
        << ""
        << "Clock: 60.00 Hz | Pulse: 16.67 ms | Segments: 4 | Planes: 4 | FPS: 15.00 | Density: 6 (V) | Width: 2  ";
    QTest::newRow("64 Hz") << 64.0 << false << 3 << 3 << false << ""
                           << ""
                           << "Clock: 64.00 Hz | Pulse: 15.63 ms | Segments: 3 | Planes: 3 | FPS: 21.33  ";
    // With the wheel, FPS equals the clock, here 280.00, and the hint "x" follows the two trailing
    // spaces.
    QTest::newRow("280 Hz wheel")
        << 280.0 << false << 3 << 3 << true << " | RPS: 1 | Delta: 1.29 deg"
        << "x"
        << "Clock: 280.00 Hz | Pulse: 3.57 ms | Segments: 3 | Planes: 3 | FPS: 280.00 | RPS: 1 | Delta: 1.29 deg  x";
    // The fine flag puts '*' in place of the space before "Hz".
    QTest::newRow("fine-tune marker") << 59.9 << true << 3 << 3 << true << ""
                                      << ""
                                      << "Clock: 59.90*Hz | Pulse: 16.69 ms | Segments: 3 | Planes: 3 | FPS: 59.90  ";
    QTest::newRow("6 segments on the wheel") << 60.0 << false << 6 << 3 << true << ""
                                             << ""
                                             << "Clock: 60.00 Hz | Pulse: 16.67 ms | Segments: 6 | Planes: 3 | FPS: 60.00  ";
    // This row matches the one above except for the wheel flag, so FPS falls from 60.00 to 60 / 3
    // = 20.00.
    QTest::newRow("6 segments masked") << 60.0 << false << 6 << 3 << false << ""
                                       << ""
                                       << "Clock: 60.00 Hz | Pulse: 16.67 ms | Segments: 6 | Planes: 3 | FPS: 20.00  ";
}

void StatusLineTest::wholeLine()
{
    QFETCH(double, clock);
    QFETCH(bool, fine);
    QFETCH(int, segments);
    QFETCH(int, planes);
    QFETCH(bool, wheel);
    QFETCH(QString, suffix);
    QFETCH(QString, hint);
    QFETCH(QString, line);
    // Brace initialisation fills StatusValues by field order, so the column order here has to
    // match its declaration.
    StatusValues values { clock, fine, segments, planes, wheel, suffix.toStdString(), hint.toStdString() };
    QCOMPARE(QString::fromStdString(status_line::build(values)), line);
}

void StatusLineTest::localeSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("separator");
    QTest::newRow("C") << QLocale::c() << ".";
    QTest::newRow("German, a comma") << QLocale(QLocale::German, QLocale::Germany) << ",";
    // U+066B is two bytes in UTF-8: the whole character must reach the line, not its first byte.
    QTest::newRow("Arabic, U+066B") << QLocale(QLocale::Arabic, QLocale::Egypt) << QString(QChar(0x066B));
    QTest::newRow("Persian, U+066B") << QLocale(QLocale::Persian, QLocale::Iran) << QString(QChar(0x066B));
}

void StatusLineTest::localeSeparator()
{
    // The three numbers of the line follow the user's separator, with the digits 0-9 whatever the
    // locale's own digits; the picture's own text keeps printf's conventions (5.625 shows as 5.62 there).
    QFETCH(QLocale, locale);
    QFETCH(QString, separator);
    // The table's separator is checked against Qt's own locale data first, so a row with a wrong
    // separator fails here rather than in the line comparison.
    QCOMPARE(locale.decimalPoint(), separator);
    QLocale::setDefault(locale);
    MainFormHarness h(64);
    // The status read later still has the row's separator after C is restored, so the form fixes
    // its separator while the harness is built. Restoring C here keeps later rows and tests on C.
    QLocale::setDefault(QLocale::c());
    QString const expected = "Clock: 64" + separator + "00 Hz | Pulse: 15" + separator + "63 ms | Segments: 3 | Planes: 3 | FPS: 64"
        + separator + "00 | RPS: 1 | Delta: 5.62 deg";
    // startsWith is used because the hint text follows the expected part.
    QVERIFY2(h.status().startsWith(expected), qPrintable(h.status()));
}

void StatusLineTest::retraceTagAndDocumentation()
{
    MainFormHarness h;
    // With a handle of 7, the line gains the "(VRetrace)" tag before the hint.
    h.form->Projector().Canvas().RetraceHandle = 7;
    h.form->UpdateStatus();
    QVERIFY2(h.status().endsWith(" | RPS: 1 | Delta: 6.00 deg  (VRetrace)  (RIGHT-CLICK FOR OPTIONS)"), qPrintable(h.status()));
    h.form->Projector().Canvas().RetraceHandle = -1;
    h.form->pupMainPopup(); // the first pop-up takes the hint away
    h.form->UpdateStatus();
    // With the handle at -1 and the hint gone, the line ends with the two spaces after "deg".
    QVERIFY(h.status().endsWith("deg  "));
    h.form->Tabs->setCurrentIndex(TMainForm::kDocumentationTab);
    // On the documentation tab, the whole line is replaced by the single word.
    QCOMPARE(h.status(), QStringLiteral("Documentation"));
}

// The class is declared in this .cpp, so the moc output has to be included here for Q_OBJECT to
// link.
QTEST_MAIN(StatusLineTest)
#include "StatusLineTest.moc"
