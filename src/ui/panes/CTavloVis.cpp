#include "panes/CTavloVis.h"

#include "document/CTavloDoc.h"
#include "model/InfoitemCell.h"
#include "model/InternalError.h"
#include "model/UserPort.h"
#include "panes/CViga.h"
#include "panes/CVisPared.h"
#include "panes/ViewHost.h"
#include "resources/UiTexts.h"
#include "storage/Engine.h"
#include "views/TextMeasurer.h"
#include "widgets/QtText.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

namespace tavlo {

namespace {

// Text widths in the view's real fonts.
class FontMeasurer : public TextMeasurer {
public:
    FontMeasurer(const QFont& bar, const QFont& body) : bar_(bar), body_(body) {}
    int width(std::string_view text, FontRole role) const override {
        return (role == FontRole::Body ? body_ : bar_).horizontalAdvance(qt(text));
    }

private:
    QFontMetrics bar_;
    QFontMetrics body_;
};

QWidget* emptyPane(QWidget* parent, const QString& name) {
    auto* pane = new QWidget(parent);
    pane->setObjectName(name);
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, Qt::white);
    pane->setPalette(palette);
    pane->hide();
    return pane;
}

} // namespace

CTavloVis::CTavloVis(CTavloDoc& document, ViewHost& host, QWidget* parent)
    : QWidget(parent), document_(document), host_(host),
      cardPane_(emptyPane(this, QStringLiteral("cardPane"))),
      tableHeader_(emptyPane(this, QStringLiteral("tableHeader"))),
      tableBody_(emptyPane(this, QStringLiteral("tableBody"))), header_(new CViga(*this, this)),
      body_(new CVisPared(*this, this)) {
    setFocusPolicy(Qt::StrongFocus);
    setProperty("helpPage", QStringLiteral("views.html"));
    connect(body_, &CVisPared::horizontalOffsetChanged, header_, &CViga::setOffset);
    document_.addView(this);
    layoutPanes();
}

CTavloVis::~CTavloVis() {
    detach();
}

void CTavloVis::detach() {
    if (attached_) {
        attached_ = false;
        document_.removeView(this);
    }
}

void CTavloVis::layoutPanes() {
    const int bar = host_.barLineHeight();
    const int w = width();
    const int h = height();
    header_->setGeometry(0, 0, w, bar);
    body_->setGeometry(0, bar, w, std::max(0, h - bar));
    tableHeader_->setGeometry(0, 0, w, 2 * bar);
    tableBody_->setGeometry(0, 2 * bar, w, std::max(0, h - 2 * bar));
    cardPane_->setGeometry(0, 0, w, h);
    body_->setFont(host_.bodyFont());
    header_->setFont(host_.barFont());
    body_->refreshScrollBars();
}

void CTavloVis::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutPanes();
}

void CTavloVis::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (mode() == ViewMode::Spoken && !lines().empty()) {
        body_->setFocus();
    } else {
        host_.focusPhraseBar();
    }
}

void CTavloVis::setMode(ViewMode mode, bool focusFollows) {
    if (mode == model_.mode()) {
        return;
    }
    const bool focusInOldPane =
        body_->hasFocus() || header_->hasFocus() || tableBody_->hasFocus() || cardPane_->hasFocus();
    model_.setMode(mode);
    host_.port().postStatusMessage({});
    header_->setVisible(mode == ViewMode::Spoken);
    body_->setVisible(mode == ViewMode::Spoken);
    tableHeader_->setVisible(mode == ViewMode::Table);
    tableBody_->setVisible(mode == ViewMode::Table);
    cardPane_->setVisible(mode == ViewMode::Card);
    if (lines().empty()) {
        return;
    }
    if (focusInOldPane) {
        (mode == ViewMode::Spoken  ? static_cast<QWidget*>(body_)
         : mode == ViewMode::Table ? tableBody_
                                   : cardPane_)
            ->setFocus();
    }
    (void)focusFollows; // the table and card models do not hold infoitems yet
    emit focusChanged();
}

QString CTavloVis::partText(const InfoitemCell& cell, PartCode code) const {
    return qt(tavlo::partText(cell, code, host_.specialWords(), host_.momentFormat(),
                              host_.presentMoment()));
}

PartWording CTavloVis::wording() const {
    return {host_.specialWords(), host_.momentFormat(), host_.presentMoment()};
}

void CTavloVis::remeasureAll() {
    model_.remeasureAll(FontMeasurer(host_.barFont(), host_.bodyFont()), wording());
    refreshPanes();
}

void CTavloVis::refreshPanes() {
    body_->refreshScrollBars();
    body_->viewport()->update();
    header_->update();
    emit focusChanged();
}

CTavloVis::PhraseResult CTavloVis::runPhrase(const QString& phrase, bool matchCase) {
    PhraseResult result;
    const PhraseOutcome outcome =
        document_.tellMe(phrase.toStdString(), host_.presentMoment(), matchCase);
    const Refusal refusal = outcome.error.value_or(Refusal());
    if (outcome.notUnderstood) {
        // A text that is no sentence at all asks for information; until the Show
        // information dialog exists the user is told that it was not understood.
        result.message = qt(refusal.text);
        result.range = refusal.range;
        return result;
    }
    if (!outcome.hasError() && !outcome.lines.empty()) {
        showInfoitems(outcome.lines, host_.cleanUpFirst());
        return result;
    }
    host_.focusPhraseBar();
    result.range = refusal.range;
    result.message = qt(refusal.text);
    return result;
}

bool CTavloVis::showInfoitems(const std::vector<std::vector<ShownInfoitem>>& shown, bool cleanUp) {
    const bool spoken = mode() == ViewMode::Spoken;
    host_.focusPhraseBar();
    if (spoken && cleanUp) {
        header_->hide();
        body_->hide();
    }
    auto showPanes = [&] {
        if (spoken) {
            header_->show();
            body_->show();
        }
        refreshPanes();
    };
    try {
        if (!model_.showInfoitems(shown, cleanUp, document_.infoBase(), host_.port(),
                                  FontMeasurer(host_.barFont(), host_.bodyFont()), wording())) {
            showPanes();
            host_.port().showMessage(ui_text::kGeneratingViewsCanceled, Icon::Exclamation);
            return false;
        }
    } catch (const storage::StorageError& error) {
        showPanes();
        host_.port().showMessage(error.what(), Icon::Error);
        return false;
    } catch (const std::exception& error) {
        showPanes();
        showInternalError(host_.port(), error);
        return false;
    }
    showPanes();
    body_->ensureFocusVisible();
    if (spoken && !lines().empty()) {
        body_->setFocus();
    }
    return true;
}

void CTavloVis::cleanView() {
    host_.focusPhraseBar();
    model_.clear();
    refreshPanes();
}

void CTavloVis::addRowsNotShown(const std::vector<InfoitemRow>& rows) {
    const std::vector<std::vector<ShownInfoitem>> missing = model_.rowsNotShown(rows);
    if (!missing.empty()) {
        showInfoitems(missing, false);
    }
}

void CTavloVis::update(const Hint& hint) {
    switch (hint.code) {
    case HintCode::PresentMomentChanged:
    case HintCode::MomentFormatChanged:
    case HintCode::SpecialWordsChanged:
        remeasureAll();
        break;
    case HintCode::FontChanged:
        layoutPanes();
        remeasureAll();
        break;
    case HintCode::InfoitemSelection:
    case HintCode::ConceptSelection:
        body_->viewport()->update();
        break;
    case HintCode::InfoitemsChanged:
        model_.takeChange(hint, document_.infoBase());
        remeasureAll();
        break;
    case HintCode::InfoitemsAlive:
        model_.takeChange(hint, document_.infoBase());
        refreshPanes();
        break;
    case HintCode::NoLongerStored:
        model_.takeChange(hint, document_.infoBase());
        break;
    }
}

QString CTavloVis::positionText() const {
    const std::string text = model_.positionText();
    return text.empty() ? QStringLiteral(" ") : qt(text);
}

QString CTavloVis::kindText() const {
    const std::string text = model_.kindText();
    return text.empty() ? QStringLiteral(" ") : qt(text);
}

} // namespace tavlo
