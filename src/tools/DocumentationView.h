// DocumentationView: the built-in manual, an HTML view laid over the drawing area on the
// Documentation tab.
//
// The page and its one image live in the program's own Qt resources. They are addressed the way
// the main window names them: "res://" + the program file's full path + "/1000" for the page, and
// "1001" relative to it for the image. The view answers those two names, for its own program path
// only, and nothing else: whatever a link or an image element asks for, no file is ever read from
// disk. Links to outside pages go to the desktop's browser through an opener that tests replace;
// links to the page's own anchors scroll the view.
#pragma once

#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <functional>

class DocumentationView final : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int kPageId = 1000;
    static constexpr int kImageId = 1001;

    // Opens an outside address; returns whether the desktop took it.
    using ExternalOpener = std::function<bool(QUrl const&)>;

    DocumentationView(QString programPath, QWidget* parent);

    // "res://" + programPath + "/" + id, the path left exactly as given (blanks, non-ASCII
    // letters and backslashes stay as they are).
    static QString ResourceAddress(QString const& programPath, int id);

    // The Qt resource that `address` names, or an empty string when it names nothing of ours: the
    // address must be "res://" + this program's path + "/1000" or "/1001".
    QString ResourcePathFor(QString const& address) const;

    // Opens the page at `address` from its top, even when it is the page already shown. Returns
    // false, and leaves the view as it was, when the address is not our page.
    bool Navigate(QString const& address);

    void SetExternalOpener(ExternalOpener opener) { m_openExternal = std::move(opener); }

    QString const& ProgramPath() const { return m_programPath; }

    QVariant loadResource(int type, QUrl const& name) override;

private:
    enum class Link { Anchor, External, Refused };
    Link Classify(QUrl const& url) const;
    void FollowLink(QUrl const& url);
    QUrl ResolveAgainstPage(QUrl const& name) const;

    QString m_programPath;
    ExternalOpener m_openExternal;
};
