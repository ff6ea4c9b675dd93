#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QWidget;

namespace tavlo {

// What a file dialog is asked for.
struct FileChoice {
    enum class Kind { Save, Open };
    Kind kind = Kind::Open;
    QString caption;
    QString filter; // Qt filter text, entries separated by ";;"
    QString defaultSuffix;
    QString startPath;
};

// Every modal dialog and file dialog of the program is run through here, so that
// tests can answer them without a person; the program leaves both functions empty.
struct DialogRunner {
    // Runs a modal dialog (message boxes included) and returns its result code.
    std::function<int(QDialog&)> exec;
    // Asks for a file name; an empty text means cancelled.
    std::function<QString(QWidget* parent, const FileChoice&)> chooseFile;

    int run(QDialog& dialog) const;
    QString file(QWidget* parent, const FileChoice& choice) const;
};

} // namespace tavlo
