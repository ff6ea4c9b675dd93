#pragma once

#include <QString>
#include <QWidget>

class QDialog;
class QDialogButtonBox;
class QTextBrowser;

namespace tavlo {

// The window that shows the user guide: HTML pages built into the program, with
// a contents page, back and forward. It is never modal. While a modal dialog is
// open the help window belongs to it, so that it can be read, scrolled and closed
// beside the dialog that blocks every other window; when that dialog goes away the
// help window stays open on its own.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows a page of the guide ("index.html", "phrases.html#understanding").
    void showPage(const QString& page);
    QTextBrowser* browser() const { return browser_; }
    // Makes the window belong to the modal dialog open now, or to no window when
    // there is none, keeping its place on the screen.
    void followModalDialog();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveTo(QWidget* owner);

    QTextBrowser* browser_;
};

// Opens the guide at a page, reusing the open help window.
HelpWindow* showHelpPage(const QString& page);
// Opens the guide at the page of a window: the "helpPage" property of the widget or
// of its nearest parent that has one, else the contents.
HelpWindow* showHelpFor(const QWidget* widget);

// Lets F1 open the page of the dialog that has the keyboard focus while a modal
// dialog is open (the main window's F1 command is blocked then). The watcher
// lives as long as `owner`.
void answerHelpKeyInDialogs(QObject* owner);

// The buttons of a dialog: `okText` (the default button), "&Cancel", which rejects
// the dialog, and "&Help", which opens the dialog's page. The caller connects
// accepted().
QDialogButtonBox* okCancelHelp(QDialog* dialog, const QString& okText = QStringLiteral("&Ok"));

} // namespace tavlo
