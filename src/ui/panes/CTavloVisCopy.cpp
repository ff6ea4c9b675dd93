// Copy view: the view's table on the clipboard as rich text and plain text.

#include "panes/CTavloVis.h"
#include "panes/ViewHost.h"
#include "views/ViewCopy.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace tavlo {

namespace {

constexpr QLatin1StringView kRtfMimeType("text/rtf");

// A font as the copied document names it; its size in whole points as the screen
// shows it.
CopyFont copyFont(const QFont& font, int dotsPerInch) {
    CopyFont copied;
    copied.faceName = font.family().toStdString();
    copied.points = font.pointSizeF() > 0 ? std::max(1, qRound(font.pointSizeF()))
                                          : pointsOfHeight(font.pixelSize(), dotsPerInch);
    copied.bold = font.weight() > QFont::Normal;
    return copied;
}

} // namespace

void CTavloVis::copyView() {
    CopyFormat format;
    format.bar = copyFont(host_.barFont(), logicalDpiY());
    format.body = copyFont(host_.bodyFont(), logicalDpiY());
    format.dotsPerInch = logicalDpiX();
    const std::optional<CopiedView> copied =
        tavlo::copyView(model_, wording(), format, host_.port());
    if (!copied) {
        return;
    }
    auto* data = new QMimeData;
    data->setData(kRtfMimeType, QByteArray::fromStdString(copied->rtf));
    data->setText(QString::fromStdString(copied->text));
    QApplication::clipboard()->setMimeData(data);
}

} // namespace tavlo
