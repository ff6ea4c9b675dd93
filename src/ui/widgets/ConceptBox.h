#pragma once

#include "model/ConceptReference.h"
#include "views/ConceptHistory.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QScrollBar;

namespace tavlo {

// The box in which the Find and Show information dialogs are told what to look for:
// a typed text, or a concept pasted from a view (Ctrl+V), which the box names by its
// title and keeps with its reference, read-only until the next key that edits. Page
// Up and Page Down, or the small scroll bar beside it, browse what the boxes of the
// program held before (the shared ConceptHistory); Ctrl+C copies a held concept as a
// view does; Ctrl+Delete deletes to the start of the next word.
class ConceptBox : public QWidget {
    Q_OBJECT
public:
    // The title of a pasted concept, found in the open base the reference names;
    // nothing when no open base has that concept.
    using TitleResolver = std::function<std::optional<QString>(const ConceptReference&)>;
    // Shows a status message in the main window.
    using StatusPoster = std::function<void(const QString&)>;

    // What a box needs of the program: the shared history, the titles of pasted
    // concepts and the status bar.
    struct Services {
        ConceptHistory* history = nullptr;
        TitleResolver resolveTitle;
        StatusPoster postStatus;
    };

    ConceptBox(const Services& services, QWidget* parent = nullptr);

    QString text() const;
    ConceptReference reference() const { return reference_; }
    // Shows a text, with the concept it names when `reference` is not empty (the box
    // is then read-only); browsing starts again from the empty text.
    void setContent(const QString& text, const ConceptReference& reference = {});
    // Selects the whole text and scrolls it into view.
    void selectAll();
    // Puts what the box holds at the front of the shared history (a dialog does so
    // when it acts on it); the box stands on that entry.
    void rememberContent();

    QLineEdit* edit() const { return edit_; }
    QScrollBar* scroller() const { return scroller_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QKeyEvent& key);
    void paste();
    void copy();
    void browse(bool older);
    void showEntry(const ConceptEntry& entry);
    // Drops the held concept: the text stays and can be edited again.
    void release();

    ConceptHistory& history_;
    ConceptHistoryPosition position_;
    TitleResolver resolveTitle_;
    StatusPoster postStatus_;
    ConceptReference reference_;
    QLineEdit* edit_;
    QScrollBar* scroller_;
};

} // namespace tavlo
