#pragma once

#include "language/PhraseOutcome.h"
#include "model/InfoitemCell.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class CTavloDoc;
struct Moment;
struct PartWording;

// What the in-place editor was opened for; the numbers are the view's editing
// modes (0 while no editor is open).
enum class EditingMode { Closed = 0, Insert = 1, Append = 2, Rectify = 3, Evolve = 4 };

// What the edited box shows of its infoitem.
enum class CellKind { Object, Attribute, Data, InitialMoment, FinalMoment };

// Where an editor works and what it showed when it opened; fixed while it is open.
struct EditPlace {
    EditingMode mode = EditingMode::Closed;
    CellKind kind = CellKind::Data;
    // Rectify and Evolve, and Append from a part of a cell: the infoitem's cell and
    // the part edited.
    InfoitemCell cell;
    PartCode part = kSecondSide;
    // Append: the concept of the side appended to, and its words, which begin the
    // text.
    std::int32_t side = 0;
    std::string sideText;
    // Opened in table or card mode, where an unchanged datum or attribute switches
    // to the other.
    bool outsideSpoken = false;
    std::string openingText;
    // The selection when the editor opens runs from here (a byte offset) to the end.
    std::size_t selectionStart = 0;
};

// The cell kind of a part: the attribute phrase, the moments, and the side that
// shows the informed object or the datum.
CellKind cellKindOf(const InfoitemCell& cell, PartCode part);

// The editor opened on a part of a cell (Append, Rectify, Evolve). Outside spoken
// mode the attribute phrase is written as with the object first. A side's text
// ends in a blank. Every title is written so that it reads back as itself: one
// that would read as something else (a number, several words, a special word) is
// enclosed in the text delimiter.
// `continuation` follows the text in Append mode.
EditPlace editPlaceOnPart(EditingMode mode, const InfoitemCell& cell, PartCode part,
                          bool outsideSpoken, const PartWording& wording,
                          const std::string& continuation = {});
// Append to an object that no focused part shows (a table row, a card's object):
// its words and the continuation.
EditPlace appendPlaceOnObject(std::int32_t object, const std::string& objectText,
                              const std::string& continuation);
// Insert with a proposed text (empty in spoken mode).
EditPlace insertPlace(const std::string& proposal);
// The words that propose a new infoitem of an entity's attribute in table and card
// mode ("a n car wh colour s " with the default words), and the words that continue
// an object side in Append mode ("wh n colour s ").
std::string insertProposal(const std::string& entity, const std::string& attribute,
                           const PartWording& wording);
std::string appendContinuation(const std::string& attribute, const PartWording& wording);
// The words of an object with the unknown number of an entity ("a car").
std::string objectText(const std::string& entity, const PartWording& wording);

// Spaces run together and leading spaces dropped, but for those between text
// delimiters (`delimiter`, one character), which belong to a title; one trailing
// space stays.
std::string normaliseEditText(std::string_view text, std::string_view delimiter);
bool isUnchanged(const EditPlace& place, std::string_view text, const PartWording& wording);
// Outside spoken mode, an unchanged datum or attribute of an infoitem switches the
// editor to the other; false when the place is neither.
bool switchesPart(const EditPlace& place);
EditPlace switchedPlace(const EditPlace& place, const PartWording& wording);

// Runs the text of an editor against the document: the status bar is cleared, the
// text is read as the place's cell kind asks, and the base is changed through the
// document as one change (undone by one Undo). Every refusal is posted to the
// status bar through the document's port, and nothing is changed. Returns true
// when the editor may close: the change was made, or there was nothing to change.
// Insert and Append give the lines the view shows after its own in `shown`.
bool runCellEdit(const EditPlace& place, std::string_view text, CTavloDoc& document,
                 const Moment& present, bool matchCase,
                 std::vector<std::vector<ShownInfoitem>>& shown);

} // namespace tavlo
