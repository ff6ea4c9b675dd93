// The view commands that go through the document: toggling, destroying and
// pasting a concept, with two views of one base.

#include "core/document/DocumentTestSupport.h"
#include "model/ConceptReference.h"
#include "resources/Messages.h"
#include "resources/UiTexts.h"
#include "views/TextMeasurer.h"
#include "views/ViewModel.h"

namespace tavlo::test {
namespace {

// A view of the document that takes its changes in as the real one does.
class ModelView : public DocumentView {
public:
    // The constructor registers the view with the document and the destructor removes it, so
    // document hints reach this view only while it lives. The fixture declares doc before the
    // views, so both views are destroyed before the document they refer to.
    ModelView(CTavloDoc& document, const PartWording& wording)
        : document_(document), wording_(wording) {
        document_.addView(this);
    }
    ~ModelView() override { document_.removeView(this); }
    // Each hint is applied to the model against the document's current info base, the same way for
    // both views. That is how a change made through one view shows up in the other.
    void update(const Hint& hint) override {
        model.takeChange(hint, document_.infoBase(), FixedPitchMeasurer(), wording_);
    }
    // Rows the document offers beyond those shown are ignored, so each view keeps only the two
    // lines built in SetUp.
    void addRowsNotShown(const std::vector<InfoitemRow>&) override {}

    ViewModel model;

private:
    CTavloDoc& document_;
    const PartWording& wording_;
};

class ViewCommandsTest : public DocumentTest {
protected:
    void SetUp() override {
        doc = newDocument();
        red = fact(*doc, "car", "colour", "red");
        blue = fact(*doc, "bike", "colour", "blue");
        ASSERT_EQ(endGroup(*doc), "");
        firstView = std::make_unique<ModelView>(*doc, wording);
        secondView = std::make_unique<ModelView>(*doc, wording);
        for (ModelView* view : {firstView.get(), secondView.get()}) {
            ASSERT_TRUE(view->model.showInfoitems({{ShownInfoitem{red, 1}}, {{blue, 1}}}, true,
                                                  doc->infoBase(), port, measure, wording));
        }
    }

    std::unique_ptr<CTavloDoc> doc;
    std::int32_t red = 0;
    std::int32_t blue = 0;
    // Runs from kSinceAlways to kForEver, so every infoitem made here falls within the present
    // moment.
    const Moment present{kSinceAlways, kForEver};
    const PartWording wording{words, format, present};
    const FixedPitchMeasurer measure{8};
    std::unique_ptr<ModelView> firstView;
    std::unique_ptr<ModelView> secondView;
    ViewModel& first() { return firstView->model; }
    ViewModel& second() { return secondView->model; }
};

TEST_F(ViewCommandsTest, ASelectionMadeInOneViewIsTheDocumentsAndCountedInTheStatusText) {
    ViewModel& model = first();
    // A focus on the attribute part selects the infoitem itself. The selection belongs to the
    // document, so the second view already sees it when deciding whether DeselectAll is enabled.
    ASSERT_TRUE(model.lines().setFocus({1, 1, kAttributePart}));
    EXPECT_TRUE(model.toggle(*doc));
    EXPECT_EQ(doc->selectionStatusText(), "1 infoitem selected. ");
    EXPECT_TRUE(
        second().isEnabled(ViewCommand::DeselectAll, FocusPane::Elsewhere, doc->hasSelection()));

    // A side selects its concept, and with it the infoitems that show it.
    ASSERT_TRUE(second().lines().setFocus({2, 1, kSecondSide}));
    // A focus on the second side selects the concept "blue". The status text counts it apart from
    // the infoitem, with the one infoitem that shows it.
    EXPECT_TRUE(second().toggle(*doc));
    EXPECT_EQ(doc->selectionStatusText(), "1 infoitem selected. 1 concept selected (1 infoitem).");

    EXPECT_TRUE(model.toggle(*doc));
    doc->deselectAll();
    EXPECT_EQ(doc->selectionStatusText(), "No information selected.");
}

TEST_F(ViewCommandsTest, DestroyAsksThenEndsTheFocusedInfoitemAndUndoBringsItBack) {
    ViewModel& model = first();
    ASSERT_TRUE(model.lines().setFocus({2, 1, kAttributePart}));
    // The first answer is No, so destroy returns false and nothing is shaded, which shows the
    // question comes before any change.
    port.scriptAnswer(Answer::No);
    EXPECT_FALSE(model.destroy(*doc));
    EXPECT_FALSE(model.hasShadedCells());

    clock.advance(60);
    port.scriptAnswer(Answer::Yes);
    EXPECT_TRUE(model.destroy(*doc));
    ASSERT_EQ(port.questions().back().text, ui_text::kConfirmDestroy);
    // Every view shades the cell and keeps it on screen.
    for (ViewModel* view : {&first(), &second()}) {
        EXPECT_TRUE(view->lines().line(2)->cells[0].shaded);
        EXPECT_FALSE(view->lines().line(1)->cells[0].shaded);
    }
    EXPECT_FALSE(doc->hasSelection());

    // Undo goes through the first view, but the check is made on the second, so the undone change
    // reaches every view.
    doc->undo(firstView.get());
    EXPECT_FALSE(second().lines().line(2)->cells[0].shaded);
}

TEST_F(ViewCommandsTest, DestroyEndsTheSelectionRatherThanTheFocusedInfoitem) {
    ASSERT_TRUE(first().lines().setFocus({2, 1, kAttributePart}));
    ASSERT_TRUE(first().toggle(*doc)); // the bike's colour
    ASSERT_TRUE(first().lines().setFocus({1, 1, kAttributePart}));
    clock.advance(60);
    port.scriptAnswer(Answer::Yes);
    EXPECT_TRUE(first().destroy(*doc));
    EXPECT_FALSE(first().lines().line(1)->cells[0].shaded);
    EXPECT_TRUE(first().lines().line(2)->cells[0].shaded);
}

TEST_F(ViewCommandsTest, PastingAConceptRectifiesTheFocusedInfoitem) {
    // "blue" copied from the second line, pasted on the car's colour.
    ViewModel& model = first();
    ASSERT_TRUE(model.lines().setFocus({2, 1, kSecondSide}));
    const auto copied = model.focusedConcept(wording);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->text, "blue");
    ASSERT_TRUE(model.lines().setFocus({1, 1, kSecondSide}));

    clock.advance(60);
    EXPECT_TRUE(model.pasteConcept(*doc, ConceptReference{doc->identity(), copied->number}));
    EXPECT_EQ(port.statusMessages().back(), message(MessageId::ConceptPasted));
    const SpokenLine& line = *second().lines().line(1);
    ASSERT_EQ(line.cellCount(), 2);
    EXPECT_TRUE(line.cells[0].shaded);
    EXPECT_EQ(line.cells[1].leafText, "blue");
    EXPECT_EQ(line.cells[1].nodeEntityText, "car");
}

TEST_F(ViewCommandsTest, PastingIsRefusedForWhatIsNoConceptOfThisBaseOrCannotTakeThePlace) {
    ViewModel& model = first();
    ASSERT_TRUE(model.lines().setFocus({1, 1, kSecondSide}));

    // An empty clipboard is reported through messages(), while the refusals below go to the status
    // text.
    EXPECT_FALSE(model.pasteConcept(*doc, std::nullopt));
    EXPECT_EQ(port.messages().back().text, ui_text::kNoConceptInClipboard);

    const std::int32_t blueText = doc->infoBase().findText("blue");
    // The three references use another base's identity, a text id past the last one, and a link id
    // past the last one. A negative number marks a link, as with -bike below.
    for (const ConceptReference& clip :
         {ConceptReference{doc->identity() + 1, blueText},
          ConceptReference{doc->identity(), doc->infoBase().lastTextId() + 1},
          ConceptReference{doc->identity(), -doc->infoBase().lastLinkId() - 1}}) {
        EXPECT_FALSE(model.pasteConcept(*doc, clip));
        EXPECT_EQ(port.statusMessages().back(), ui_text::kConceptFromAnotherIb);
    }

    // A title cannot be the object, an object cannot be the attribute.
    ASSERT_TRUE(model.lines().setFocus({1, 1, kFirstSide}));
    EXPECT_FALSE(model.pasteConcept(*doc, ConceptReference{doc->identity(), blueText}));
    EXPECT_EQ(port.statusMessages().back(), message(MessageId::TitleAsInformedObject));
    ASSERT_TRUE(model.lines().setFocus({1, 1, kAttributePart}));
    const std::int32_t bike = doc->infoBase().readInfoitem(blue)->node;
    EXPECT_FALSE(model.pasteConcept(*doc, ConceptReference{doc->identity(), -bike}));
    EXPECT_EQ(port.statusMessages().back(), ui_text::kAttributeMustBeTitle);
    // None of the refused pastes shaded any cell.
    EXPECT_FALSE(model.hasShadedCells());
}

} // namespace
} // namespace tavlo::test
