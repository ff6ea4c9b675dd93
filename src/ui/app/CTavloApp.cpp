/*
 * Runs the application's start-up and shutdown and its program-wide commands. start loads the
 * settings records from Tavlo.ini, does the first-run checks, builds the fonts, then the main
 * window, the macro command, the present moment and the listener for files from a second start,
 * and finally opens the files it was given. The open documents live in documents_, and each one
 * gets child-window views through newView. Each view's close hooks send the last closing view of a
 * document back to viewClosed, which closes and drops that document. The settings commands change
 * settings_ and then announce a hint to every view of every document. shutdown writes the settings
 * back.
 */
#include "app/CTavloApp.h"

#include "app/CVentaHij.h"
#include "app/CVentaPri.h"
#include "app/InstanceServer.h"
#include "app/MacroCommand.h"
#include "dialogs/CompactDialog.h"
#include "dialogs/KeywordsDialog.h"
#include "dialogs/MomentFormatDialog.h"
#include "dialogs/PasswordRequestDialog.h"
#include "dialogs/SetPasswordDialog.h"
#include "document/CTavloDoc.h"
#include "document/Compaction.h"
#include "model/Clock.h"
#include "panes/CTavloVis.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "settings/InstallerLeftovers.h"
#include "storage/Engine.h"
#include "widgets/HelpWindow.h"
#include "widgets/Icons.h"
#include "widgets/PhraseBar.h"
#include "widgets/QtText.h"
#include "widgets/StatusLine.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <system_error>

namespace tavlo {

namespace {

// The face the Windows program used by default has no counterpart here: it stands
// for the desktop's sans-serif face.
constexpr std::string_view kClassicDefaultFace = "MS Sans Serif";

// The file types of New and Open: information bases first, then every file.
QString tavloFileFilter() {
    // The two filters are joined by ";;", which Qt file dialogs read as separate entries, with the
    // information bases listed first.
    return qt(ui_text::kTavloFilesFilter) + QStringLiteral(";;") + qt(ui_text::kAllFilesFilter);
}

} // namespace

// Starts from the application font, so any field left unset keeps the desktop's value. An empty
// face name or the classic default keeps the desktop family, and a height of 0 keeps its size.
QFont toQFont(const FontDescription& description) {
    QFont font = QApplication::font();
    if (!description.faceName.empty() && description.faceName != kClassicDefaultFace) {
        font.setFamily(QString::fromStdString(description.faceName));
    }
    // A height of either sign is taken as a pixel size: -13 and 13 both give 13 pixels.
    if (description.height != 0) {
        font.setPixelSize(std::abs(description.height));
    }
    // Weights outside 100..900 are pulled to the nearest end, so 0 becomes 100 and 1000 becomes
    // 900.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(description.weight, 100, 900)));
    font.setItalic(description.italic != 0);
    font.setUnderline(description.underline != 0);
    font.setStrikeOut(description.strikeOut != 0);
    return font;
}

// Fields the font does not describe are kept from `previous`.
FontDescription fromQFont(const QFont& font, const FontDescription& previous) {
    FontDescription description = previous;
    const QFontInfo info(font);
    // The pixel size the font actually resolves to is stored as a negative height, so a 13-pixel
    // font is written as -13, and toQFont reads it back as 13.
    description.height = -info.pixelSize();
    description.weight = font.weight();
    description.italic = font.italic() ? 1 : 0;
    description.underline = font.underline() ? 1 : 0;
    description.strikeOut = font.strikeOut() ? 1 : 0;
    // The family is cut to kMaxFaceNameLength characters before it is stored.
    const QString family = font.family().left(static_cast<int>(kMaxFaceNameLength));
    description.faceName = family.toStdString();
    return description;
}

// The members are initialised in declaration order: options_ is moved in first, and ownClock_ is
// created only when no clock was given. clock_ comes after ownClock_, so it can take ownClock_'s
// pointer.
CTavloApp::CTavloApp(Options options)
    : options_(std::move(options)),
      ownClock_(options_.clock == nullptr ? std::make_unique<SystemClock>() : nullptr),
      clock_(options_.clock != nullptr ? options_.clock : ownClock_.get()),
      profile_(options_.configFolder / "Tavlo.ini"), port_(options_.dialogs) {}

CTavloApp::~CTavloApp() {
    // Views go before the documents they show.
    macros_.reset();
    main_.reset();
    documents_.clear();
}

std::filesystem::path CTavloApp::settingsPath() const {
    return profile_.path();
}

void CTavloApp::firstRun() {
    // When the temporary folder cannot be found, removing the installer leftovers is skipped and
    // the first run goes on.
    std::error_code noTemporaryFolder;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(noTemporaryFolder);
    if (!noTemporaryFolder) {
        removeInstallerLeftovers(temporary);
    }
    // The database engine is built into the program; the first run checks that it
    // works before anything depends on it.
    if (const int code = storage::checkEngine(); code != 0) {
        // The first run returns without being marked done, so the next start runs the whole first
        // run again.
        port_.showMessage(message(MessageId::DatabaseEngineSetupFailed, {std::to_string(code)}),
                          Icon::Error);
        return;
    }
    // The first run counts as done only as far as saveFirstRunDone reports.
    settings_.firstRunDone = saveFirstRunDone(profile_);
}

bool CTavloApp::loadFonts() {
    // Without any font installed nothing can be drawn: the user may still pick one.
    if (QFontDatabase::families().isEmpty()) {
        // The same chosen font becomes both the bar font and the body font. Cancelling ends the
        // start-up.
        QFontDialog dialog;
        if (options_.dialogs.run(dialog) != QDialog::Accepted) {
            port_.showMessage(message(MessageId::CantExecuteWithoutFonts), Icon::Error);
            return false;
        }
        settings_.barFont = fromQFont(dialog.selectedFont(), settings_.barFont);
        settings_.bodyFont = fromQFont(dialog.selectedFont(), settings_.bodyFont);
    }
    // Fonts come from the settings descriptions on every start, and from the dialog only when no
    // font family is installed.
    barFont_ = toQFont(settings_.barFont);
    bodyFont_ = toQFont(settings_.bodyFont);
    return true;
}

// The order matters: settings come before the first run and the fonts, and the fonts come before
// the main window. The window must exist before port_ can attach to it and before any dialog gets
// it as parent. A false return comes only from loadFonts.
bool CTavloApp::start(const QStringList& files) {
    LoadedSettings loaded = loadSettings(profile_);
    settings_ = std::move(loaded.settings);
    if (!settings_.firstRunDone) {
        firstRun();
    }
    if (!loadFonts()) {
        return false;
    }
    main_ = std::make_unique<CVentaPri>(*this);
    port_.attach(main_.get(), main_->statusLine());
    main_->showMaximized();
    macros_ = std::make_unique<MacroCommand>(*this);

    // The corrected format is shown for the user to confirm. Whatever the dialog holds when it
    // closes replaces the setting, whether it was accepted or not.
    if (loaded.momentFormatCorrected) {
        port_.showMessage(message(MessageId::UnknownIniData), Icon::Exclamation);
        MomentFormatDialog dialog(
            settings_.momentFormat,
            [this] { port_.postStatusMessage(message(MessageId::AutomaticCorrection)); },
            main_.get());
        options_.dialogs.run(dialog);
        settings_.momentFormat = dialog.format();
    }
    // The present moment is set only once the moment format is final, because its field text is
    // written in that format.
    present_.setFromClock(*clock_, settings_.momentFormat);
    main_->phraseBar()->setPresentText(qt(present_.fieldText()));
    main_->phraseBar()->cleanUpBox()->setChecked(true);
    if (loaded.specialWordsCorrected) {
        port_.showMessage(message(MessageId::UnknownIniData), Icon::Exclamation);
        KeywordsDialog dialog(
            settings_.specialWords,
            [this] { port_.postStatusMessage(message(MessageId::AutomaticCorrection)); },
            main_.get());
        options_.dialogs.run(dialog);
        settings_.specialWords = dialog.words();
    }
    showWelcome();

    // Files forwarded by a later start are opened as if they were named here, and then the main
    // window is brought to the front.
    if (options_.listenForOtherStarts) {
        server_ = new InstanceServer(instanceName(qt(options_.configFolder.string())), this);
        connect(server_, &InstanceServer::filesReceived, this,
                [this](const QStringList& forwarded) {
                    for (const QString& file : forwarded) {
                        openDocument(file);
                    }
                    main_->raise();
                    main_->activateWindow();
                });
    }

    // A file that cannot be opened is told and leaves the program running without it.
    for (const QString& file : files) {
        openDocument(file);
    }
    // With no files named, the keyboard goes to the phrase bar.
    if (files.isEmpty()) {
        focusPhraseBar();
    }
    return true;
}

void CTavloApp::showWelcome() {
    // The current clock time is shown to the second in the user's moment format, so the user can
    // check the clock.
    const std::string now = formatMoment(clock_->now(), kPrecisionSecond, settings_.momentFormat);
    QMessageBox box(QMessageBox::Information, qt(ui_text::kWelcomeCaption),
                    qt(message(MessageId::WelcomeClockCheck, {now})), QMessageBox::NoButton,
                    main_.get());
    box.setObjectName(QStringLiteral("welcome"));
    box.setProperty("helpPage", QStringLiteral("index.html#clock"));
    box.setIconPixmap(programIcon().pixmap(64, 64));
    QPushButton* ok = box.addButton(QStringLiteral("&Ok"), QMessageBox::AcceptRole);
    QPushButton* help = box.addButton(QStringLiteral("&Help"), QMessageBox::HelpRole);
    box.setDefaultButton(ok);
    // disconnect() drops every connection of the Help button, including the message box's own.
    // Clicking Help then shows help and leaves the box open.
    help->disconnect();
    connect(help, &QPushButton::clicked, &box, [&box] { showHelpFor(&box); });
    options_.dialogs.run(box);
}

// The tool bar and status bar states and the phrase log are saved only when the main window was
// built.
bool CTavloApp::shutdown() {
    if (main_) {
        settings_.toolBarVisible = !main_->toolBar()->isHidden();
        settings_.statusBarVisible = !main_->statusBar()->isHidden();
        main_->phraseBar()->writeLog();
    }
    // The fonts are written back into the stored descriptions, which keeps the fields a QFont does
    // not carry.
    settings_.barFont = fromQFont(barFont_, settings_.barFont);
    settings_.bodyFont = fromQFont(bodyFont_, settings_.bodyFont);
    const bool written = saveSettings(profile_, settings_);
    if (!written) {
        port_.showMessage(message(MessageId::CantAccessIni), Icon::Exclamation);
    }
    return written;
}

// --- Documents -------------------------------------------------------------------

PasswordRequest CTavloApp::passwordRequest() {
    // Each call of the returned function shows the password dialog. Cancelling gives no password.
    return [this]() -> std::optional<std::string> {
        PasswordRequestDialog dialog(main_.get());
        if (options_.dialogs.run(dialog) != QDialog::Accepted) {
            return std::nullopt;
        }
        return dialog.password().toStdString();
    };
}

// Moves an entry to the front, removing any earlier copy of it, and keeps only the first
// kRecentFileCount. Adding "b" to [a, b, c] gives [b, a, c].
void CTavloApp::addRecentFile(const QString& path) {
    auto& files = settings_.recentFiles;
    const std::string entry = path.toStdString();
    files.erase(std::remove(files.begin(), files.end(), entry), files.end());
    files.insert(files.begin(), entry);
    if (files.size() > kRecentFileCount) {
        files.resize(kRecentFileCount);
    }
    if (main_) {
        main_->refreshRecentFiles();
    }
}

CTavloDoc* CTavloApp::newDocument() {
    FileChoice choice;
    choice.kind = FileChoice::Kind::Save;
    choice.caption = qt(message(MessageId::NewIbCaption));
    choice.filter = tavloFileFilter();
    choice.defaultSuffix = QStringLiteral("tvl");
    // An empty path means the user cancelled, and nothing is created.
    QString path = options_.dialogs.file(main_.get(), choice);
    if (path.isEmpty()) {
        return nullptr;
    }
    // A name without a suffix gets ".tvl": "notes" becomes "notes.tvl", while "notes.txt" is kept
    // as it is.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".tvl");
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    port_.postStatusMessage({});
    auto document =
        std::make_unique<CTavloDoc>(port_, *clock_, settings_.momentFormat, settings_.specialWords);
    const bool created = document->newDocument(path.toStdString());
    // The wait cursor is restored before the result is checked, so a failure also leaves the
    // normal cursor. A failed document is dropped with its unique_ptr and never reaches the recent
    // files.
    QApplication::restoreOverrideCursor();
    if (!created) {
        return nullptr;
    }
    addRecentFile(path);
    documents_.push_back(std::move(document));
    newView(*documents_.back());
    return documents_.back().get();
}

CTavloDoc* CTavloApp::openWithDialog() {
    FileChoice choice;
    choice.kind = FileChoice::Kind::Open;
    choice.caption = QStringLiteral("Open");
    choice.filter = tavloFileFilter();
    const QString path = options_.dialogs.file(main_.get(), choice);
    return path.isEmpty() ? nullptr : openDocument(path);
}

CTavloDoc* CTavloApp::openDocument(const QString& path) {
    // The path is made absolute so that it can be compared with the bases already open and stored
    // in the recent files.
    const std::filesystem::path wanted = std::filesystem::absolute(path.toStdString());
    for (const auto& document : documents_) {
        std::error_code error;
        // A comparison that fails, for example because a file is missing, counts as a different
        // file. A base that is already open is not opened twice: the first view found for it is
        // activated.
        if (std::filesystem::equivalent(document->pathName(), wanted, error)) {
            for (CVentaHij* frame : main_->frames()) {
                if (&frame->view()->document() == document.get()) {
                    main_->mdiArea()->setActiveSubWindow(frame);
                    break;
                }
            }
            return document.get();
        }
    }
    auto document =
        std::make_unique<CTavloDoc>(port_, *clock_, settings_.momentFormat, settings_.specialWords);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor is lifted while the password is asked for and put back afterwards, so the
    // user never types under a busy cursor.
    const bool opened = document->open(wanted, [this] {
        QApplication::restoreOverrideCursor();
        auto answer = passwordRequest()();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return answer;
    });
    QApplication::restoreOverrideCursor();
    if (!opened) {
        return nullptr;
    }
    // The recent files hold the absolute path, not the one as given.
    addRecentFile(QString::fromStdString(wanted.string()));
    documents_.push_back(std::move(document));
    newView(*documents_.back());
    return documents_.back().get();
}

CTavloVis* CTavloApp::newView(CTavloDoc& document, const CTavloVis* copyFrom) {
    auto* view = new CTavloVis(document, *this);
    CVentaHij* frame = main_->addFrame(view);
    numberViewCaptions(document);
    // Only the last view of a document asks to save its changes. Views closed by closeDocument,
    // which has already asked, and views with a sibling still open close at once.
    frame->mayClose = [this](CVentaHij& closing) {
        CTavloDoc& doc = closing.view()->document();
        if (closing_ == &doc || doc.views().size() > 1) {
            return true;
        }
        return doc.saveModified();
    };
    frame->closed = [this](CVentaHij& closed) { viewClosed(closed); };
    // A copied view takes over the same lines and columns and is remeasured for them.
    if (copyFrom != nullptr) {
        view->lines() = copyFrom->lines();
        view->columns() = copyFrom->columns();
        view->remeasureAll();
    }
    return view;
}

// With a title of "friends.tvl", three views are captioned "friends.tvl:1", ":2" and ":3", and a
// single view gets just "friends.tvl". The view in `leaving` is left out, so the views that stay
// are renumbered around it.
void CTavloApp::numberViewCaptions(const CTavloDoc& document, const CVentaHij* leaving) {
    std::vector<CVentaHij*> views;
    for (CVentaHij* frame : main_->frames()) {
        if (frame != leaving && &frame->view()->document() == &document) {
            views.push_back(frame);
        }
    }
    const QString title = QString::fromStdString(document.title());
    for (std::size_t i = 0; i < views.size(); ++i) {
        // A view with a title of its own keeps it (setDocumentTitle ignores it).
        views[i]->setDocumentTitle(
            views.size() == 1 ? title : QStringLiteral("%1:%2").arg(title).arg(i + 1));
    }
}

// While other views of the document remain, only their captions change. The last view closes the
// document and removes it from documents_.
void CTavloApp::viewClosed(CVentaHij& frame) {
    CTavloDoc& document = frame.view()->document();
    frame.view()->detach();
    if (!document.views().empty()) {
        numberViewCaptions(document, &frame);
        return;
    }
    document.close();
    documents_.erase(std::remove_if(documents_.begin(), documents_.end(),
                                    [&](const auto& d) { return d.get() == &document; }),
                     documents_.end());
    // When no base remains open, the summary is hidden and the keyboard goes back to the phrase
    // bar.
    if (documents_.empty() && main_) {
        main_->setSummaryShown(false);
        focusPhraseBar();
    }
    if (main_) {
        main_->updateCommands();
    }
}

// Asks to save once, then closes every view. closing_ tells each view's mayClose hook not to ask
// again, and it is cleared once all the views have closed.
bool CTavloApp::closeDocument(CTavloDoc& document) {
    if (!document.saveModified()) {
        return false;
    }
    closing_ = &document;
    for (CVentaHij* frame : main_->frames()) {
        if (&frame->view()->document() == &document) {
            frame->close();
        }
    }
    closing_ = nullptr;
    return true;
}

void CTavloApp::changePassword(CTavloDoc& document) {
    SetPasswordDialog dialog(document.hasPassword(), main_.get());
    if (options_.dialogs.run(dialog) != QDialog::Accepted) {
        return;
    }
    // All three texts go to the document, which does the checking, so this dialog only collects
    // them.
    document.changePassword(dialog.currentEdit()->text().toStdString(),
                            dialog.newEdit()->text().toStdString(),
                            dialog.retypeEdit()->text().toStdString());
}

void CTavloApp::compact() {
    // Compaction runs only while no base is open.
    if (anyDocumentOpen()) {
        return;
    }
    CompactDialog dialog(
        options_.dialogs,
        [this](const QString& text) {
            // The dialog's check accepts a text only when it reads as a moment. Otherwise it tells
            // the user and returns false.
            if (readCompactionMoment(text.toStdString(), settings_.momentFormat, &port_)) {
                return true;
            }
            port_.showMessage(message(MessageId::NotAMoment), Icon::Exclamation);
            return false;
        },
        main_.get());
    if (options_.dialogs.run(dialog) != QDialog::Accepted) {
        return;
    }
    CompactionRequest request;
    request.path = dialog.fileEdit()->text().toStdString();
    // The dialog's option index is taken directly as a HistoryToKeep value.
    request.keep = static_cast<HistoryToKeep>(dialog.option());
    if (request.keep == HistoryToKeep::Since) {
        const auto moment =
            readCompactionMoment(dialog.momentEdit()->text().toStdString(), settings_.momentFormat);
        // An unreadable moment gives a since of 0.
        request.since = moment ? moment->start : 0;
    }
    compactInformationBase(request, port_, *clock_, settings_.momentFormat, settings_.specialWords,
                           passwordRequest());
}

// --- Settings commands ---------------------------------------------------------------

void CTavloApp::announce(const Hint& hint) {
    for (const auto& document : documents_) {
        document->updateAllViews(hint);
    }
}

void CTavloApp::presentEntered(const QString& text) {
    // A message of an earlier entry no longer applies.
    port_.postStatusMessage({});
    const PresentMoment::EditResult result =
        present_.edit(text.toStdString(), settings_.momentFormat, &port_);
    // The Present box always shows the result's text, even when the moment did not change.
    main_->phraseBar()->setPresentText(qt(result.fieldText));
    if (!result.statusMessage.empty()) {
        port_.postStatusMessage(result.statusMessage);
    }
    // The views are told only when the moment really changed.
    if (result.changed) {
        announce(Hint::of(HintCode::PresentMomentChanged));
    }
}

void CTavloApp::editMomentFormat() {
    MomentFormatDialog dialog(
        settings_.momentFormat,
        [this] { port_.postStatusMessage(message(MessageId::AutomaticCorrection)); }, main_.get());
    if (options_.dialogs.run(dialog) != QDialog::Accepted) {
        return;
    }
    settings_.momentFormat = dialog.format();
    // The present moment is rewritten in the new format, so the Present box matches the setting.
    present_.reformat(settings_.momentFormat);
    main_->phraseBar()->setPresentText(qt(present_.fieldText()));
    announce(Hint::of(HintCode::MomentFormatChanged));
}

void CTavloApp::editSpecialWords() {
    KeywordsDialog dialog(
        settings_.specialWords,
        [this] { port_.postStatusMessage(message(MessageId::AutomaticCorrection)); }, main_.get());
    if (options_.dialogs.run(dialog) != QDialog::Accepted) {
        return;
    }
    // Compared before the assignment. The views are told only when the words differ.
    const bool changed = !(dialog.words() == settings_.specialWords);
    settings_.specialWords = dialog.words();
    if (changed) {
        announce(Hint::of(HintCode::SpecialWordsChanged));
    }
}

void CTavloApp::chooseFont(int role) {
    // 0 picks the bar font and 1 the body font.
    QFont& font = role == 0 ? barFont_ : bodyFont_;
    QFontDialog dialog(font, main_.get());
    dialog.setProperty("helpPage", QStringLiteral("settings.html#fonts"));
    if (options_.dialogs.run(dialog) != QDialog::Accepted) {
        return;
    }
    // The sizes are measured before and after the change, and each difference goes into the hint.
    // A body character width of 7 becoming 8 sends +1, and the other change is 0.
    const int oldCharWidth = bodyCharWidth();
    const int oldBarHeight = barLineHeight();
    font = dialog.selectedFont();
    Hint hint = Hint::of(HintCode::FontChanged);
    hint.bodyCharWidthChange = role == 1 ? bodyCharWidth() - oldCharWidth : 0;
    hint.barLineHeightChange = role == 0 ? barLineHeight() - oldBarHeight : 0;
    announce(hint);
}

// --- ViewHost --------------------------------------------------------------------------

int CTavloApp::barLineHeight() const {
    // The line height is the font height plus 9 pixels, so a 16-pixel font gives 25.
    return QFontMetrics(barFont_).height() + 9;
}

int CTavloApp::bodyLineHeight() const {
    return QFontMetrics(bodyFont_).height() + 9;
}

int CTavloApp::bodyCharWidth() const {
    return QFontMetrics(bodyFont_).averageCharWidth();
}

void CTavloApp::focusPhraseBar() {
    if (main_) {
        // The last phrase is selected, so that typing replaces it and Right keeps it.
        QLineEdit* tellMe = main_->phraseBar()->tellMeBox();
        tellMe->setFocus();
        tellMe->selectAll();
    }
}

// Both options read false while there is no main window.
bool CTavloApp::cleanUpFirst() const {
    return main_ && main_->phraseBar()->cleanUpFirst();
}

bool CTavloApp::matchCase() const {
    return main_ && main_->phraseBar()->matchCase();
}

} // namespace tavlo
