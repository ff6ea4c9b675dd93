// What the application gives the concept boxes of its dialogs: the history they
// share, the titles of concepts pasted from any open base, and the status bar.

#include "app/CTavloApp.h"
#include "document/CTavloDoc.h"
#include "document/ShowInformation.h"
#include "storage/Engine.h"
#include "widgets/QtText.h"

namespace tavlo {

ConceptBox::Services CTavloApp::conceptBoxServices() {
    return {&conceptHistory_,
            [this](const ConceptReference& reference) { return conceptTitleOf(reference); },
            [this](const QString& text) { port_.postStatusMessage(text.toStdString()); }};
}

std::optional<QString> CTavloApp::conceptTitleOf(const ConceptReference& reference) {
    for (const std::unique_ptr<CTavloDoc>& document : documents_) {
        if (document->identity() != reference.document || !document->isOpen()) {
            continue;
        }
        try {
            if (const std::optional<std::string> title =
                    conceptTitle(document->infoBase(), specialWords(), reference.number)) {
                return qt(*title);
            }
        } catch (const storage::StorageError& error) {
            port_.showMessage(error.what(), Icon::Error);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tavlo
