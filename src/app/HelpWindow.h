#pragma once

#include <QString>
#include <QWidget>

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

} // namespace tavlo
