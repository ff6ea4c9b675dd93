#pragma once

#include <QString>
#include <QWidget>

class QDialog;
class QDialogButtonBox;
class QTextBrowser;

namespace tavlo {

// The window that shows the user guide: HTML pages built into the program, with
// a contents page, back and forward.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows a page of the guide ("index.html", "phrases.html#understanding").
    void showPage(const QString& page);
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

// Opens the guide at a page, reusing the open help window.
HelpWindow* showHelpPage(const QString& page);
// Opens the guide at the page of a window: the "helpPage" property of the widget or
// of its nearest parent that has one, else the contents.
HelpWindow* showHelpFor(const QWidget* widget);

// The buttons of a dialog: `okText` (the default button), "&Cancel", which rejects
// the dialog, and "&Help", which opens the dialog's page. The caller connects
// accepted().
QDialogButtonBox* okCancelHelp(QDialog* dialog, const QString& okText = QStringLiteral("&Ok"));

} // namespace tavlo
