// QtSaveFileChooser: see QtSaveFileChooser.h.
#include "tools/QtSaveFileChooser.h"

#include <QFile>
#include <QFileDialog>

// Gives the first chosen file as a local 8-bit file name, or nothing when the user cancels or
// picks no file.
std::optional<std::string> QtSaveFileChooser::ChooseSaveName(QWidget* owner, std::string const& initialName)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Bitmap Files (*.bmp)"));
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    // The user is not asked before an existing file is replaced; the capture simply writes over
    // it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(initialName)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Encoded with the same local file-name codec that decoded initialName.
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}
