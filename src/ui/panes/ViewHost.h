#pragma once

#include <QFont>
#include <QString>

namespace tavlo {

class CTavloVis;
struct DialogRunner;
struct PrintSettings;
class UserPort;
class SpecialWords;
struct Moment;
struct MomentFormat;

// What a view needs of the program around it: the settings it writes with, the
// present moment, the fonts and the way back to the phrase bar.
class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual UserPort& port() = 0;
    virtual const SpecialWords& specialWords() const = 0;
    virtual const MomentFormat& momentFormat() const = 0;
    virtual const Moment& presentMoment() const = 0;
    virtual QFont barFont() const = 0;
    virtual QFont bodyFont() const = 0;
    // Character height plus 9 pixels.
    virtual int barLineHeight() const = 0;
    virtual int bodyLineHeight() const = 0;
    virtual int bodyCharWidth() const = 0;
    virtual void focusPhraseBar() = 0;
    virtual bool cleanUpFirst() const = 0;
    // The phrase bar's "Match case and vowel marks", which the in-place editor's
    // words are looked up with too.
    virtual bool matchCase() const = 0;
    // Runs the Show information dialog for the view with `text` in its box (a phrase
    // that was no sentence at all, taken as a request for information).
    virtual void showInformation(CTavloVis& view, const QString& text) = 0;
    // How the view's own dialogs are run, and the print settings its dialogs change
    // (written back at exit).
    virtual const DialogRunner& dialogs() const = 0;
    virtual PrintSettings& printSettings() = 0;
};

} // namespace tavlo
