/*
 * Runs dialogs through the hooks of DialogRunner when a test has set them, and through Qt
 * otherwise: `run` executes a modal dialog, and `file` builds a QFileDialog from a FileChoice and
 * returns the chosen path.
 */
#include "widgets/DialogRunner.h"

#include <QFileDialog>

namespace tavlo {

int DialogRunner::run(QDialog& dialog) const {
    return exec ? exec(dialog) : dialog.exec();
}

QString DialogRunner::file(QWidget* parent, const FileChoice& choice) const {
    if (chooseFile) {
        return chooseFile(parent, choice);
    }
    QFileDialog dialog(parent, choice.caption, choice.startPath, choice.filter);
    dialog.setAcceptMode(choice.kind == FileChoice::Kind::Save ? QFileDialog::AcceptSave
                                                               : QFileDialog::AcceptOpen);
    dialog.setFileMode(choice.kind == FileChoice::Kind::Save ? QFileDialog::AnyFile
                                                             : QFileDialog::ExistingFile);
    if (!choice.defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(choice.defaultSuffix);
    }
    // A rejected dialog, and an accepted one with no file, both give the empty text that callers
    // read as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

} // namespace tavlo
