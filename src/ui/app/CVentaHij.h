#pragma once

#include <QMdiSubWindow>
#include <functional>

namespace tavlo {

class CTavloVis;

// The MDI child window of one view. Its caption follows the document's title until
// the user sets a title of their own, which then stays.
class CVentaHij : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CVentaHij(CTavloVis* view, QWidget* parent = nullptr);

    CTavloVis* view() const { return view_; }
    // The caption from the document (ignored once the user has set a title).
    void setDocumentTitle(const QString& title);
    // A title set by the user; it may hold line breaks.
    void setUserTitle(const QString& title);
    bool hasUserTitle() const { return userTitle_; }
    QString title() const { return title_; }

    // Asked before the window closes; false keeps it open.
    std::function<bool(CVentaHij&)> mayClose;
    // Told after it closed.
    std::function<void(CVentaHij&)> closed;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CTavloVis* view_;
    QString title_;
    bool userTitle_ = false;
};

} // namespace tavlo
