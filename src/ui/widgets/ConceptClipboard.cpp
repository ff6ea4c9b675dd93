/*
 * Passes concepts through the system clipboard. `put` stores both a plain text for other programs
 * and the concept's own format in one QMimeData. `read` returns a concept only when that format is
 * present, parsing its bytes.
 */
#include "widgets/ConceptClipboard.h"

#include "widgets/QtText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tavlo::concept_clipboard {

namespace {

QString formatName() {
    return qt(kConceptClipboardFormat);
}

} // namespace

void put(const ConceptReference& reference, const QString& text) {
    // The clipboard takes ownership of the QMimeData given to setMimeData, so it is not deleted
    // here.
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(formatName(), QByteArray::fromStdString(conceptClipboardText(reference)));
    QGuiApplication::clipboard()->setMimeData(data);
}

std::optional<ConceptReference> read() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasFormat(formatName())) {
        return std::nullopt;
    }
    return parseConceptClipboardText(data->data(formatName()).toStdString());
}

} // namespace tavlo::concept_clipboard
