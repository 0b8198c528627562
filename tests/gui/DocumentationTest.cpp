// The Documentation tab: the view answers the page and its image from the program's resources for
// any program path and nothing else, the contents lead to headings, outside links leave the
// program, and the tab shows, hides, stops the clock and hands the focus back as the window needs.
#include "MainFormHarness.h"

#include "app/DrawingArea.h"
#include "tools/DocumentationView.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {

QString PageSource()
{
    QFile page(QStringLiteral(":/manual/1000"));
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
}

// The heading level of the block that carries anchor `name` (an empty named anchor in front of a
// heading lands in the heading block's own character format), or of the block right after an
// anchor that stands alone; 0 when the anchor is missing or leads to no heading.
int HeadingLevelAt(QTextDocument const& document, QString const& name)
{
    auto carries = [&name](QTextCharFormat const& format) { return format.anchorNames().contains(name); };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        bool found = carries(block.charFormat());
        for (auto it = block.begin(); !found && !it.atEnd(); ++it)
            found = carries(it.fragment().charFormat());
        if (!found)
            continue;
        if (block.blockFormat().headingLevel() > 0)
            return block.blockFormat().headingLevel();
        return block.next().isValid() ? block.next().blockFormat().headingLevel() : 0;
    }
    return 0;
}

}

class DocumentationTest : public QObject {
    Q_OBJECT
private slots:
    void addressesResolveForAnyProgramPath_data();
    void addressesResolveForAnyProgramPath();
    void nothingElseIsServed_data();
    void nothingElseIsServed();
    void contentsLeadToHeadings();
    void imageIsTheBannerGif();
    void linksScrollLeaveOrAreRefused();
    void tabShowsThePageOverTheDrawingArea();
    void eachVisitOpensAtTheTop();
    void hidingGivesTheFocusBack();
    void menuTableListsEveryEntryOfThePopUpMenu();
};

void DocumentationTest::addressesResolveForAnyProgramPath_data()
{
    QTest::addColumn<QString>("programPath");
    QTest::newRow("plain") << QStringLiteral("/usr/bin/korale");
    QTest::newRow("blanks") << QStringLiteral("/home/ann/My Programs/korale");
    QTest::newRow("non-ASCII letters") << QStringLiteral("/home/jürgen/Программы/korale");
    QTest::newRow("URL delimiters in a folder name") << QStringLiteral("/tmp/a#b?c%20d/korale");
}

void DocumentationTest::addressesResolveForAnyProgramPath()
{
    QFETCH(QString, programPath);
    DocumentationView view(programPath, nullptr);
    QString address = DocumentationView::ResourceAddress(programPath, DocumentationView::kPageId);
    QCOMPARE(address, QStringLiteral("res://") + programPath + QStringLiteral("/1000"));
    QCOMPARE(view.ResourcePathFor(address), QStringLiteral(":/manual/1000"));

    QVERIFY(view.Navigate(address));
    QVERIFY(view.toPlainText().contains(QStringLiteral("Known issues")));
    // The image element's relative "1001" resolves next to the page, whatever the path holds.
    QVariant image = view.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("1001")));
    QCOMPARE(QImage::fromData(image.toByteArray()).size(), QSize(206, 116));
}

void DocumentationTest::nothingElseIsServed_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a file beside the program, relative") << QStringLiteral("secret.html");
    QTest::newRow("a file beside the program, absolute") << QStringLiteral("file://%1/secret.html");
    QTest::newRow("another program's page") << QStringLiteral("res:///usr/bin/other/1000");
    QTest::newRow("our program, another number") << QStringLiteral("res://%1/korale/1002");
    QTest::newRow("our page with a query") << QStringLiteral("res://%1/korale/1000?x=1");
    QTest::newRow("the program file itself") << QStringLiteral("res://%1/korale");
    QTest::newRow("up out of the program path") << QStringLiteral("../secret.html");
    QTest::newRow("Qt resource scheme") << QStringLiteral("qrc:/manual/1000");
}

void DocumentationTest::nothingElseIsServed()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    QFile secret(folder.filePath(QStringLiteral("secret.html")));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("<p>private</p>");
    secret.close();

    DocumentationView view(folder.filePath(QStringLiteral("korale")), nullptr);
    QVERIFY(view.Navigate(DocumentationView::ResourceAddress(view.ProgramPath(), DocumentationView::kPageId)));
    QUrl url(name.contains(QStringLiteral("%1")) ? name.arg(folder.path()) : name);
    for (int type : { int(QTextDocument::HtmlResource), int(QTextDocument::ImageResource), int(QTextDocument::StyleSheetResource) }) {
        QVariant answer = view.loadResource(type, url);
        // Not null: a null answer would send the document to look on disk itself.
        QVERIFY(!answer.isNull());
        QVERIFY(answer.toByteArray().isEmpty());
    }
    QVERIFY(!view.Navigate(url.toString()));
    QVERIFY(!view.toPlainText().contains(QStringLiteral("private")));
}

void DocumentationTest::contentsLeadToHeadings()
{
    QString html = PageSource();
    QVERIFY(!html.isEmpty());
    QVERIFY(html.contains(QStringLiteral("<!-- <base href=\"res://korale/\"> -->")));
    QVERIFY(html.contains(QStringLiteral("<img src=\"1001\" width=\"206\" height=\"116\" border=\"0\"")));

    QStringList targets;
    QRegularExpression link(QStringLiteral("href=\"#([A-Za-z0-9]+)\""));
    for (auto match = link.globalMatch(html); match.hasNext();)
        targets << match.next().captured(1);
    QStringList const sections { "Introduction", "About", "Requirements", "Installation", "Disclaimer", "GettingStarted", "Terminology",
        "Planes", "RBE", "Interface", "Tabs", "Window", "StatusBar", "Menu", "Parameters", "Clock", "Pulse", "Segments", "Planes", "FPS",
        "InititalSetup", "HowToUse", "Timing", "Frequency", "Use4", "Profile", "Reference", "Wheel", "Crosshatch", "Scanlines", "Rectangle",
        "Noise", "Text", "Miscellaneous", "History", "Issues", "Credits", "VRetrace", "License", "Links" };
    QCOMPARE(targets.mid(0, sections.size()), sections);

    DocumentationView view(QStringLiteral("/usr/bin/korale"), nullptr);
    QVERIFY(view.Navigate(DocumentationView::ResourceAddress(view.ProgramPath(), DocumentationView::kPageId)));
    QStringList const levelTwo { "Introduction", "GettingStarted", "HowToUse", "Miscellaneous" };
    QStringList const levelFour { "Planes", "RBE", "Tabs", "Window", "StatusBar", "Menu", "Clock", "Pulse", "Segments", "FPS", "Wheel",
        "Crosshatch", "Scanlines", "Rectangle", "Noise", "Text" };
    for (QString const& target : targets) {
        int expected = levelTwo.contains(target) ? 2 : levelFour.contains(target) ? 4 : 3;
        QCOMPARE(HeadingLevelAt(*view.document(), target), expected);
    }
    // "Planes" is named twice; both entries of the contents lead to the first, the term.
    QCOMPARE(html.count(QStringLiteral("<a name=\"Planes\">")), 2);
}

void DocumentationTest::imageIsTheBannerGif()
{
    QFile file(QStringLiteral(":/manual/1001"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray gif = file.readAll();
    QVERIFY(gif.startsWith("GIF89a"));
    // A global table of 2^(7+1) = 256 entries, then one image descriptor right after it.
    QCOMPARE(uint8_t(gif[10]) & 0x87, 0x87);
    QCOMPARE(gif[13 + 256 * 3], ',');
    QCOMPARE(gif.count(char(0x2C)) >= 1, true);

    DocumentationView view(QStringLiteral("/opt/vantor/korale"), nullptr);
    view.resize(732, 398);
    QVERIFY(view.Navigate(DocumentationView::ResourceAddress(view.ProgramPath(), DocumentationView::kPageId)));
    QImage shown = view.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("1001"))).value<QImage>();
    if (shown.isNull()) {
        // The document keeps what it loaded as bytes until it lays the image out.
        shown = QImage::fromData(view.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("1001"))).toByteArray());
    }
    QCOMPARE(shown.size(), QSize(206, 116));
}

void DocumentationTest::linksScrollLeaveOrAreRefused()
{
    DocumentationView view(QStringLiteral("/usr/bin/korale"), nullptr);
    view.resize(732, 398);
    QList<QUrl> opened;
    view.SetExternalOpener([&opened](QUrl const& url) {
        opened << url;
        return true;
    });
    QVERIFY(view.Navigate(DocumentationView::ResourceAddress(view.ProgramPath(), DocumentationView::kPageId)));
    view.show();
    QCOMPARE(view.verticalScrollBar()->value(), 0);

    emit view.anchorClicked(QUrl(QStringLiteral("#Links")));
    QVERIFY(view.verticalScrollBar()->value() > 0);
    QUrl const page = view.source();

    for (char const* refused : { "file:///etc/hostname", "secret.html", "res:///usr/bin/korale/1001", "ftp://example.org/x" })
        emit view.anchorClicked(QUrl(QString::fromLatin1(refused)));
    QCOMPARE(view.source(), page);
    QVERIFY(opened.isEmpty());

    emit view.anchorClicked(QUrl(QStringLiteral("https://vantor.github.io/korale/")));
    QCOMPARE(opened, QList<QUrl>({ QUrl(QStringLiteral("https://vantor.github.io/korale/")) }));
    QCOMPARE(view.source(), page);
}

void DocumentationTest::tabShowsThePageOverTheDrawingArea()
{
    MainFormHarness h;
    TMainForm& form = *h.form;
    // The first idle moment parked the view at the panel's corner.
    QCOMPARE(form.WB->geometry(), QRect(-1, -1, 1, 1));
    QVERIFY(form.WB->isHidden());
    QVERIFY(h.running());

    form.Tabs->setCurrentIndex(6);
    QVERIFY(!h.running());
    QVERIFY(!form.WB->isHidden());
    QCOMPARE(form.WB->geometry(), QRect(12, 12, 732, 398));
    QVERIFY(form.Drawing->isHidden());
    QCOMPARE(form.DocumentUrl.toString(), QStringLiteral("res://") + QCoreApplication::applicationFilePath() + QStringLiteral("/1000"));
    QVERIFY(form.WB->toPlainText().contains(QStringLiteral("rainbow effect")));
    QCOMPARE(h.status(), QStringLiteral("Documentation"));
    QCOMPARE(int(form.Projector().Canvas().CurrentTest), 0);

    // Commands that refresh the line leave it at the one word; a frequency command starts the
    // clock, as it does from any stopped state, and the page stays.
    form.RunAction(QStringLiteral("Seg5"));
    QCOMPARE(h.status(), QStringLiteral("Documentation"));
    QCOMPARE(int(form.Projector().Canvas().Segments), 5);
    form.RunAction(QStringLiteral("ClkMin"));
    QVERIFY(h.running());
    QCOMPARE(h.status(), QStringLiteral("Documentation"));
    QVERIFY(!form.WB->isHidden());

    form.Tabs->setCurrentIndex(1);
    QVERIFY(form.WB->isHidden());
    QCOMPARE(form.WB->geometry(), QRect(-1, -1, 1, 1));
    QVERIFY(!form.Drawing->isHidden());
    QVERIFY(h.running());
    QVERIFY2(h.status().startsWith(QStringLiteral("Clock: 1.00 Hz | Pulse: 1000.00 ms | Segments: 5 | Planes: 5")), qPrintable(h.status()));
}

void DocumentationTest::eachVisitOpensAtTheTop()
{
    MainFormHarness h;
    TMainForm& form = *h.form;
    form.show();
    form.Tabs->setCurrentIndex(6);
    emit form.WB->anchorClicked(QUrl(QStringLiteral("#History")));
    QVERIFY(form.WB->verticalScrollBar()->value() > 0);
    form.Tabs->setCurrentIndex(2);
    form.Tabs->setCurrentIndex(6);
    QCOMPARE(form.WB->verticalScrollBar()->value(), 0);
}

void DocumentationTest::hidingGivesTheFocusBack()
{
    MainFormHarness h;
    TMainForm& form = *h.form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Tabs->setCurrentIndex(6);
    form.WB->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(form.WB->hasFocus());

    form.Tabs->setCurrentIndex(3);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&form));
    // The window's shortcuts reach it again at once.
    QTest::keyClick(&form, Qt::Key_Right, Qt::ControlModifier);
    QVERIFY2(h.status().contains(QStringLiteral("Delta: 31 | Motion: 3")), qPrintable(h.status()));
}

// The manual's Menu table has a row for every entry of the pop-up menu, and the row of an item on
// the menu itself (not in a sub-menu) names its shortcut.
void DocumentationTest::menuTableListsEveryEntryOfThePopUpMenu()
{
    QString const page = PageSource();
    qsizetype const start = page.indexOf(QStringLiteral("<a name=\"Menu\">"));
    QVERIFY(start >= 0);
    QString const table = page.mid(start, page.indexOf(QStringLiteral("</table>"), start) - start);
    QStringList rows = table.split(QStringLiteral("<tr>"));

    MainFormHarness h;
    int entries = 0;
    for (QAction* action : h.form->pupMain->actions()) {
        if (action->isSeparator())
            continue;
        ++entries;
        QString const name = (action->menu() ? action->menu()->title() : action->text()).remove(QLatin1Char('&'));
        QStringList const found = rows.filter(QStringLiteral("<td>%1</td>").arg(name.toHtmlEscaped()));
        QVERIFY2(found.size() == 1, qPrintable(name + QStringLiteral(": no row of its own in the Menu table")));
        if (!action->menu() && !action->shortcut().isEmpty()) {
            QString const keys = action->shortcut().toString(QKeySequence::PortableText);
            QVERIFY2(
                found.first().contains(QStringLiteral("<td>%1</td>").arg(keys)), qPrintable(name + QStringLiteral(" without ") + keys));
        }
    }
    QVERIFY(entries >= 8);
}

QTEST_MAIN(DocumentationTest)
#include "DocumentationTest.moc"
