/*
 * Wraps one view in an MDI child window whose caption follows the document's title until a user
 * title is set, and whose closing can be refused through the mayClose hook and reported through
 * the closed hook.
 */
#include "app/CVentaHij.h"

#include "panes/CTavloVis.h"

#include <QCloseEvent>

namespace tavlo {

CVentaHij::CVentaHij(CTavloVis* view, QWidget* parent) : QMdiSubWindow(parent), view_(view) {
    setWidget(view);
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("helpPage", QStringLiteral("views.html"));
}

void CVentaHij::setDocumentTitle(const QString& title) {
    // Once a user title is set, document renames change neither the caption nor title_.
    if (!userTitle_) {
        title_ = title;
        setWindowTitle(title);
    }
}

void CVentaHij::setUserTitle(const QString& title) {
    userTitle_ = true;
    title_ = title;
    // The caption bar holds one line; the whole title is kept for the printed pages.
    QString caption = title;
    caption.replace(QLatin1Char('\n'), QLatin1Char(' '));
    setWindowTitle(caption);
}

void CVentaHij::closeEvent(QCloseEvent* event) {
    // An unset mayClose hook lets the window close.
    if (mayClose && !mayClose(*this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted() && closed) {
        closed(*this);
    }
}

} // namespace tavlo
