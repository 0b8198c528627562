// WindowCapture: see WindowCapture.h.
#include "tools/WindowCapture.h"

#include "platform/message/MessageBoxes.h"
#include "platform/present/Presenter.h"
#include "platform/raster/BmpWriter.h"
#include "projector/CaptureNames.h"
#include "projector/Projector.h"
#include "tools/QtSaveFileChooser.h"
#include "tools/QtScreenGrabber.h"
#include "tools/TfrmCapture.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace tools {

namespace {

QString fromFileName(std::string const& name) { return QFile::decodeName(QByteArray::fromStdString(name)); }
std::string toFileName(QString const& name) { return QFile::encodeName(name).toStdString(); }

}

WindowCapture::WindowCapture(CaptureWindow window)
    : ProgramFile(toFileName(QCoreApplication::applicationFilePath()))
    , Beep([] { QApplication::beep(); })
    , m_window(window)
    , m_screenGrabber(std::make_unique<QtScreenGrabber>())
    , m_saveFileChooser(std::make_unique<QtSaveFileChooser>())
{
    Grabber = m_screenGrabber.get();
    SaveDialog = m_saveFileChooser.get();
}

WindowCapture::~WindowCapture() = default;

TfrmCapture& WindowCapture::Dialog()
{
    auto* dialog = m_window.window->findChild<TfrmCapture*>(QString(), Qt::FindDirectChildrenOnly);
    return dialog ? *dialog : *new TfrmCapture(m_window.window);
}

void WindowCapture::Execute()
{
    std::string name = ChooseName();
    if (name.empty())
        return;
    Saved saved = Saved::No;
    {
        auto hold = m_window.projector->HoldTicks();
        RepaintUncovered();
        saved = SaveWindowImage(name);
    }
    if (saved == Saved::Yes)
        Beep();
    else
        m_window.messageBoxes->show("Cannot create file " + name, QApplication::applicationDisplayName().toStdString());
}

std::string WindowCapture::ChooseName()
{
    TfrmCapture& dialog = Dialog();
    CaptureNames names(ProgramFile);
    if (dialog.chkShowDialog->isChecked()) {
        // The name as typed, without an extension added.
        dialog.edtName->setText(fromFileName(names.DefaultName()));
        if (QScreen* screen = m_window.window->screen())
            dialog.move(screen->availableGeometry().center() - dialog.rect().center());
        return dialog.exec() == QDialog::Accepted ? toFileName(dialog.edtName->text()) : std::string();
    }
    if (dialog.chkPrompt->isChecked())
        return SaveDialog->ChooseSaveName(m_window.window, names.DefaultName()).value_or(std::string());
    if (dialog.chkAutoNumber->isChecked())
        return names.NumberedName();
    return names.DefaultName();
}

void WindowCapture::RepaintUncovered()
{
    // The round trip makes the server unmap the dialog and send the expose events it causes
    // before its reply; Qt then paints the widgets they name. The drawing area is no widget Qt
    // paints, and the held-off clock will not put a plane there, so its last plane is shown again
    // and waited for. The last round trip has the server done with Qt's own painting, which the
    // grab (on Qt's connection) then follows.
    QGuiApplication::sync();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (m_window.drawing) {
        m_window.drawing->repaint();
        m_window.drawing->finish();
    }
    QGuiApplication::sync();
}

WindowCapture::Saved WindowCapture::SaveWindowImage(std::string const& fileName)
{
    std::unique_ptr<raster::Surface> picture = Grabber->GrabWindow(*m_window.window);
    if (!picture)
        return Saved::No;
    return raster::BmpWriter::Write(fileName, *picture).status == raster::BmpWriter::Status::Written ? Saved::Yes : Saved::No;
}

}
