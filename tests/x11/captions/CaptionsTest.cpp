// Every caption of the program's windows as a user's window manager shows it: the window names the
// X server holds (_NET_WM_NAME, which window managers prefer, and WM_NAME), read on a connection
// of the test's own, with the application named as the program names it. Qt appends the
// application's display name to _NET_WM_NAME when there is one, which no caption here carries.
#include "MainFormHarness.h"
#include "XScreen.h"

#include "app/QtMessageBoxes.h"
#include "tools/DesktopIdentity.h"
#include "tools/TfrmCapture.h"
#include "tools/TfrmProfile.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

namespace {

// The window's two names, "<_NET_WM_NAME> | <WM_NAME>".
QString namesOf(QWidget const& window)
{
    QGuiApplication::sync();
    x11test::XScreen screen;
    auto const id = xcb_window_t(window.winId());
    return QString::fromStdString(screen.property(id, screen.atom("_NET_WM_NAME"))) + QStringLiteral(" | ")
        + QString::fromStdString(screen.windowName(id));
}

QString both(QString const& caption) { return caption + QStringLiteral(" | ") + caption; }

enum class Window { Main, CaptureSettings, Profile };

}

class CaptionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowShowsItsCaption_data();
    void windowShowsItsCaption();
    void messageBoxShowsItsCaption_data();
    void messageBoxShowsItsCaption();
};

void CaptionsTest::initTestCase()
{
    QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"), "needs an X server");
    desktop_identity::Apply(*qApp);
}

void CaptionsTest::windowShowsItsCaption_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("main window") << Window::Main << QStringLiteral("Brevan Vantor");
    QTest::newRow("capture settings") << Window::CaptureSettings << QStringLiteral("Capture Settings");
    QTest::newRow("profile report") << Window::Profile << QStringLiteral("Profile");
}

void CaptionsTest::windowShowsItsCaption()
{
    QFETCH(Window, window);
    QFETCH(QString, caption);
    MainFormHarness h;
    QWidget* shown = h.form.get();
    if (window == Window::CaptureSettings)
        shown = new TfrmCapture(h.form.get());
    else if (window == Window::Profile)
        shown = new TfrmProfile(h.form.get());
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QCOMPARE(namesOf(*shown), both(caption));
}

void CaptionsTest::messageBoxShowsItsCaption_data()
{
    QTest::addColumn<QString>("caption");
    // The retrace probe's, the back buffer's and the capture's ("Cannot create file").
    QTest::newRow("retrace probe") << QStringLiteral("Brevan Vantor");
    QTest::newRow("back buffer") << QStringLiteral("caption");
    QTest::newRow("capture") << QStringLiteral("Vantor");
}

void CaptionsTest::messageBoxShowsItsCaption()
{
    QFETCH(QString, caption);
    MainFormHarness h;
    h.form->show();
    QtMessageBoxes boxes(h.form.get());
    QString names;
    // The box blocks in its own loop; look at it from there, then dismiss it.
    QTimer::singleShot(0, [&names] {
        if (QTest::qWaitFor([] { return QApplication::activeModalWidget() && QApplication::activeModalWidget()->isVisible(); }, 5000)) {
            QWidget* box = QApplication::activeModalWidget();
            if (QTest::qWaitForWindowExposed(box))
                names = namesOf(*box);
            box->close();
        }
    });
    boxes.show("text", caption.toStdString(), message::Icon::None);
    QCOMPARE(names, both(caption));
}

QTEST_MAIN(CaptionsTest)
#include "CaptionsTest.moc"
