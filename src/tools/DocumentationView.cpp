// DocumentationView: see DocumentationView.h.
#include "tools/DocumentationView.h"

#include <QDesktopServices>
#include <QFile>
#include <QScrollBar>
#include <QTextDocument>

namespace {

// Where the build put the page and its image among the program's Qt resources.
QString QtResourceFor(int id)
{
    switch (id) {
    case DocumentationView::kPageId:
        return QStringLiteral(":/manual/1000");
    case DocumentationView::kImageId:
        return QStringLiteral(":/manual/1001");
    default:
        return {};
    }
}

// The page's own address as a URL, the program path taken literally: blanks, '#' and '?' in a
// folder name stay part of the path.
QUrl ResourceUrl(QString const& programPath, int id)
{
    QUrl url;
    url.setScheme(QStringLiteral("res"));
    url.setPath(programPath + QLatin1Char('/') + QString::number(id), QUrl::DecodedMode);
    return url;
}

}

DocumentationView::DocumentationView(QString programPath, QWidget* parent)
    : QTextBrowser(parent)
    , m_programPath(std::move(programPath))
    , m_openExternal([](QUrl const& url) { return QDesktopServices::openUrl(url); })
{
    // Links are followed here, not by the browser, so that nothing outside the page is loaded.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &DocumentationView::FollowLink);
}

QString DocumentationView::ResourceAddress(QString const& programPath, int id)
{
    return QStringLiteral("res://") + programPath + QLatin1Char('/') + QString::number(id);
}

QString DocumentationView::ResourcePathFor(QString const& address) const
{
    for (int id : { kPageId, kImageId }) {
        if (address == ResourceAddress(m_programPath, id))
            return QtResourceFor(id);
    }
    return {};
}

bool DocumentationView::Navigate(QString const& address)
{
    if (ResourcePathFor(address) != QtResourceFor(kPageId))
        return false;
    // setSource() keeps a page that is already shown where it was scrolled to; each visit starts
    // the page afresh from its top.
    QUrl page = ResourceUrl(m_programPath, kPageId);
    if (source() == page)
        reload();
    else
        setSource(page, QTextDocument::HtmlResource);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    return true;
}

QUrl DocumentationView::ResolveAgainstPage(QUrl const& name) const
{
    if (!name.isRelative())
        return name;
    QUrl base = source().isEmpty() ? ResourceUrl(m_programPath, kPageId) : source();
    return base.resolved(name);
}

QVariant DocumentationView::loadResource(int type, QUrl const& name)
{
    QUrl url = ResolveAgainstPage(name);
    url.setFragment(QString());
    QString resource;
    if (url.scheme() == QStringLiteral("res") && !url.hasQuery()) {
        for (int id : { kPageId, kImageId }) {
            if (url == ResourceUrl(m_programPath, id))
                resource = QtResourceFor(id);
        }
    }
    QFile file(resource);
    if (resource.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        // Not one of ours. An empty answer, not a null one: on a null answer the document would
        // go and look for a local file of that name.
        return QVariant(QByteArray());
    }
    QByteArray bytes = file.readAll();
    if (type == QTextDocument::HtmlResource)
        return QString::fromUtf8(bytes);
    return bytes;
}

DocumentationView::Link DocumentationView::Classify(QUrl const& url) const
{
    QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") || scheme == QStringLiteral("mailto"))
        return Link::External;
    QUrl resolved = ResolveAgainstPage(url);
    if (!resolved.hasFragment())
        return Link::Refused;
    resolved.setFragment(QString());
    return resolved == ResourceUrl(m_programPath, kPageId) ? Link::Anchor : Link::Refused;
}

void DocumentationView::FollowLink(QUrl const& url)
{
    switch (Classify(url)) {
    case Link::Anchor:
        scrollToAnchor(url.fragment(QUrl::FullyDecoded));
        break;
    case Link::External:
        if (m_openExternal)
            m_openExternal(url);
        break;
    case Link::Refused:
        break;
    }
}
