#include "panes/CTavloVis.h"

#include "document/CTavloDoc.h"
#include "model/InfoitemCell.h"
#include "model/InternalError.h"
#include "model/UserPort.h"
#include "panes/CViga.h"
#include "panes/CVisPared.h"
#include "panes/ViewHost.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "storage/CellReaders.h"
#include "storage/Engine.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

namespace tavlo {

namespace {

QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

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
    if (mode_ == 1 && !lines_.empty()) {
        body_->setFocus();
    } else {
        host_.focusPhraseBar();
    }
}

void CTavloVis::setMode(int mode, bool focusFollows) {
    if (mode == mode_ || mode < 1 || mode > 3) {
        return;
    }
    const bool focusInOldPane =
        body_->hasFocus() || header_->hasFocus() || tableBody_->hasFocus() || cardPane_->hasFocus();
    mode_ = mode;
    host_.port().postStatusMessage({});
    header_->setVisible(mode == 1);
    body_->setVisible(mode == 1);
    tableHeader_->setVisible(mode == 2);
    tableBody_->setVisible(mode == 2);
    cardPane_->setVisible(mode == 3);
    if (lines_.empty()) {
        return;
    }
    if (focusInOldPane) {
        (mode == 1 ? static_cast<QWidget*>(body_) : mode == 2 ? tableBody_ : cardPane_)->setFocus();
    }
    (void)focusFollows; // the table and card models do not hold infoitems yet
    emit focusChanged();
}

QString CTavloVis::partText(const InfoitemCell& cell, int code) const {
    return qt(tavlo::partText(cell, code, host_.specialWords(), host_.momentFormat(),
                              host_.presentMoment()));
}

void CTavloVis::measureLine(const SpokenLine& line) {
    const QFontMetrics metrics(host_.bodyFont());
    for (int c = 0; c < line.cellCount(); ++c) {
        const InfoitemCell& cell = line.cells[static_cast<std::size_t>(c)];
        for (int code : partLayout(1)) {
            columns_.grow(c, code, metrics.horizontalAdvance(partText(cell, code)) + 7);
        }
    }
}

void CTavloVis::remeasureAll() {
    for (const SpokenLine& line : lines_.lines()) {
        measureLine(line);
    }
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
    const SpokenLines savedLines = lines_;
    const SpokenColumns savedColumns = columns_;
    auto restore = [&] {
        lines_ = savedLines;
        columns_ = savedColumns;
        if (mode_ == 1) {
            header_->show();
            body_->show();
        }
        refreshPanes();
    };
    if (cleanUp) {
        lines_.clear();
        columns_.clear();
    }
    const int firstNew = lines_.lineCount() + 1;
    host_.focusPhraseBar();
    if (mode_ == 1 && cleanUp) {
        header_->hide();
        body_->hide();
    }
    try {
        auto progress = host_.port().openProgress(ui_text::kGeneratingSpokenView,
                                                  static_cast<int>(shown.size()), true);
        CellReaders readers(document_.infoBase());
        for (const auto& items : shown) {
            SpokenLine line;
            for (const ShownInfoitem& item : items) {
                InfoitemCell cell;
                cell.infoitem = item.id;
                cell.order = item.order;
                fillCell(cell, document_.infoBase(), &readers);
                line.cells.push_back(std::move(cell));
            }
            measureLine(line);
            lines_.addLine(std::move(line));
            if (progress->step(1)) {
                progress.reset();
                restore();
                host_.port().showMessage(ui_text::kGeneratingViewsCanceled, Icon::Exclamation);
                return false;
            }
        }
    } catch (const storage::StorageError& error) {
        restore();
        host_.port().showMessage(error.what(), Icon::Error);
        return false;
    } catch (const std::exception& error) {
        restore();
        showInternalError(host_.port(), error);
        return false;
    }
    if (!cleanUp && firstNew <= lines_.lineCount()) {
        lines_.setFocus({firstNew, 1, kFirstSide});
    }
    if (mode_ == 1) {
        header_->show();
        body_->show();
    }
    refreshPanes();
    body_->ensureFocusVisible();
    if (mode_ == 1 && !lines_.empty()) {
        body_->setFocus();
    }
    return true;
}

void CTavloVis::cleanView() {
    host_.focusPhraseBar();
    lines_.clear();
    columns_.clear();
    refreshPanes();
}

void CTavloVis::addRowsNotShown(const std::vector<InfoitemRow>& rows) {
    std::vector<std::vector<ShownInfoitem>> lines;
    for (const InfoitemRow& row : rows) {
        const bool shown =
            std::any_of(lines_.lines().begin(), lines_.lines().end(), [&](const SpokenLine& line) {
                return std::any_of(line.cells.begin(), line.cells.end(),
                                   [&](const InfoitemCell& cell) {
                                       return cell.infoitem == row.id && !cell.shaded;
                                   });
            });
        if (!shown) {
            lines.push_back({ShownInfoitem{row.id, 1}});
        }
    }
    if (!lines.empty()) {
        showInfoitems(lines, false);
    }
}

void CTavloVis::markChanged(const Hint& hint) {
    for (SpokenLine& line : lines_.lines()) {
        for (std::size_t c = 0; c < line.cells.size(); ++c) {
            if (line.cells[c].shaded) {
                continue;
            }
            for (const auto& [old, replacement] : hint.changedIds) {
                if (line.cells[c].infoitem != old) {
                    continue;
                }
                line.cells[c].shaded = true;
                if (replacement != 0) {
                    InfoitemCell cell;
                    cell.infoitem = replacement;
                    cell.order = line.cells[c].order;
                    try {
                        fillCell(cell, document_.infoBase());
                    } catch (const std::exception&) {
                        // The cell stays without texts; the base reports its own failure.
                    }
                    line.cells.insert(line.cells.begin() + static_cast<std::ptrdiff_t>(c) + 1,
                                      std::move(cell));
                    ++c;
                }
                break;
            }
        }
        line.sortKeys.clear();
    }
    remeasureAll();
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
        markChanged(hint);
        break;
    case HintCode::InfoitemsAlive:
        for (SpokenLine& line : lines_.lines()) {
            for (InfoitemCell& cell : line.cells) {
                for (const InfoitemRow& row : hint.aliveRows) {
                    if (cell.infoitem == row.id) {
                        cell.shaded = false;
                    }
                }
            }
        }
        refreshPanes();
        break;
    case HintCode::NoLongerStored:
        for (SpokenLine& line : lines_.lines()) {
            for (InfoitemCell& cell : line.cells) {
                if (cell.infoitem >= hint.value) {
                    cell.infoitem = kNoStoredInfoitem;
                }
            }
        }
        break;
    }
}

QString CTavloVis::positionText() const {
    if (mode_ != 1 || lines_.empty()) {
        return QStringLiteral(" ");
    }
    const SpokenFocus& focus = lines_.focus();
    const SpokenLine* line = lines_.line(focus.line);
    const int position = line != nullptr ? positionOfPart(*line, focus.cell, focus.part) : 0;
    return qt(message(MessageId::LineLabel)) + QString::number(focus.line) + QLatin1Char('/') +
           QString::number(lines_.lineCount()) + QStringLiteral("   ") +
           qt(message(MessageId::ColumnLabel)) + QString::number(position) + QLatin1Char('/') +
           QString::number(columns_.columnCount() * 6);
}

QString CTavloVis::kindText() const {
    if (mode_ != 1 || lines_.empty()) {
        return QStringLiteral(" ");
    }
    const SpokenFocus& focus = lines_.focus();
    const SpokenLine* line = lines_.line(focus.line);
    const InfoitemCell* cell = line != nullptr ? line->cell(focus.cell) : nullptr;
    if (cell == nullptr) {
        return QStringLiteral(" ");
    }
    switch (focus.part) {
    case kAttributePart:
        return qt(message(MessageId::PartNameAttribute));
    case kTensePart:
        return qt(message(MessageId::PartNameVerb));
    case kFromPart:
        return qt(message(MessageId::PartNameInitialMoment));
    case kToPart:
        return qt(message(MessageId::PartNameFinalMoment));
    default:
        break;
    }
    if (showsNode(*cell, focus.part)) {
        return qt(message(MessageId::PartNameObject));
    }
    if (!cell->leafIsLink()) {
        return qt(message(MessageId::PartNameTitle));
    }
    return qt(message(cell->leafNumber.isUnknown() ? MessageId::PartNameObject
                                                   : MessageId::PartNameQuantity));
}

} // namespace tavlo
