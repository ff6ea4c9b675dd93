/*
 * Matches menu entries to status-bar tips by a caption stripped of its keys, access marks and
 * trailing ellipsis.
 */
#include "widgets/CommandTips.h"

#include "resources/UiTexts.h"
#include "widgets/QtText.h"

#include <QAction>
#include <QMenu>

namespace tavlo {

QString plainCaption(QString caption) {
    // "&Save as...\tCtrl+S" gives "Save as"; a caption with no tab is kept whole.
    caption = caption.section(QLatin1Char('\t'), 0, 0);
    caption.remove(QLatin1Char('&'));
    if (caption.endsWith(QStringLiteral("..."))) {
        caption.chop(3);
    }
    return caption;
}

void setStatusTips(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        const QString caption = plainCaption(action->text());
        for (const ui_text::CommandTip& tip : ui_text::kCommandTips) {
            // An entry with no matching caption keeps the tip it had.
            if (caption == qt(tip.caption)) {
                action->setStatusTip(qt(tip.tip));
            }
        }
    }
}

} // namespace tavlo
