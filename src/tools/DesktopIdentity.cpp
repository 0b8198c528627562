// DesktopIdentity: see DesktopIdentity.h.
#include "tools/DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>

namespace desktop_identity {

void Apply(QGuiApplication& application)
{
    // No display name: Qt would append it to the title of every window on X11, and the captions
    // are shown as they are given. Where a caption is the application's, its name stands in.
    QGuiApplication::setApplicationName(QStringLiteral("Vantor"));
    application.setDesktopFileName(QString::fromLatin1(kAppId));
    QIcon icon;
    for (int size : { 16, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    application.setWindowIcon(icon);
}

}
