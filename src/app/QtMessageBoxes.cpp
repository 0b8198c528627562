// QtMessageBoxes: see QtMessageBoxes.h.
#include "app/QtMessageBoxes.h"

#include <QMessageBox>

QtMessageBoxes::QtMessageBoxes(QWidget* owner)
    : m_owner(owner)
{
}

void QtMessageBoxes::show(std::string const& text, std::string const& caption, message::Icon icon)
{
    // Only Information gets an icon and any other kind shows none; the owner, which may be null,
    // decides which window the box stands over.
    QMessageBox box(icon == message::Icon::Information ? QMessageBox::Information : QMessageBox::NoIcon, QString::fromStdString(caption),
        QString::fromStdString(text), QMessageBox::Ok, m_owner);
    box.exec();
}
