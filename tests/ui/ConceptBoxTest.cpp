#include "widgets/ConceptBox.h"

#include "widgets/ConceptClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace tavlo::test {
namespace {

// A box on its own, with a resolver that knows concept 5 and -3 of document 1.
class ConceptBoxTest : public ::testing::Test {
protected:
    ConceptBoxTest()
        : box({
              &history,
              [](const ConceptReference& reference) -> std::optional<QString> {
                  if (reference.document != 1) {
                      return std::nullopt;
                  }
                  if (reference.number == 5) {
                      return QStringLiteral("colour");
                  }
                  if (reference.number == -3) {
                      return QStringLiteral("a car");
                  }
                  return std::nullopt;
              },
              [this](const QString& text) { statuses << text; },
          }) {
        box.show();
        box.activateWindow();
        box.edit()->setFocus();
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(box.edit(), static_cast<Qt::Key>(key), modifiers);
    }

    ConceptHistory history;
    QStringList statuses;
    ConceptBox box;
};

TEST_F(ConceptBoxTest, CtrlVTakesAConceptReadOnlyUntilAKeyEdits) {
    concept_clipboard::put({1, -3}, QStringLiteral("a car"));
    box.setContent(QStringLiteral("typed"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("a car"));
    EXPECT_EQ(box.reference(), (ConceptReference{1, -3}));
    EXPECT_TRUE(box.edit()->isReadOnly());
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Concept pasted.")});

    // Keys that do not edit keep the concept; Ctrl+C copies it as a view does.
    key(Qt::Key_Shift);
    key(Qt::Key_Tab);
    QGuiApplication::clipboard()->setText(QStringLiteral("elsewhere"));
    box.edit()->setFocus();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(concept_clipboard::read(), (ConceptReference{1, -3}));
    EXPECT_EQ(box.reference(), (ConceptReference{1, -3}));

    // Any other key makes the text editable again and then acts.
    key(Qt::Key_End);
    key(Qt::Key_S);
    EXPECT_TRUE(box.reference().empty());
    EXPECT_FALSE(box.edit()->isReadOnly());
    EXPECT_EQ(box.text(), QStringLiteral("a cars"));
}

TEST_F(ConceptBoxTest, CtrlVWithoutAConceptPastesTextAndDropsTheConcept) {
    box.setContent(QStringLiteral("colour"), {1, 5});
    for (const QString& plain : {QStringLiteral("red"), QString()}) {
        SCOPED_TRACE(plain.toStdString());
        QGuiApplication::clipboard()->setText(plain);
        box.setContent(QStringLiteral("colour"), {1, 5});
        box.edit()->setCursorPosition(6);
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(box.reference().empty());
        EXPECT_FALSE(box.edit()->isReadOnly());
        EXPECT_EQ(box.text(), QStringLiteral("colour") + plain);
    }
    // A concept no open base knows is no concept either: its plain text is pasted.
    concept_clipboard::put({2, 5}, QStringLiteral("gone"));
    box.setContent(QString());
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("gone"));
    EXPECT_TRUE(box.reference().empty());
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(ConceptBoxTest, PageKeysAndScrollArrowsBrowseTheSharedHistory) {
    history.add({"red", {}});
    history.add({"colour", {1, 5}});
    ConceptBox other({&history, {}, {}});
    other.setContent(QStringLiteral("blue"));
    other.rememberContent(); // another box acts on its text

    box.setContent(QStringLiteral("typed"));
    key(Qt::Key_PageUp);
    EXPECT_EQ(box.text(), QStringLiteral("blue"));
    key(Qt::Key_PageUp);
    EXPECT_EQ(box.text(), QStringLiteral("colour"));
    EXPECT_EQ(box.reference(), (ConceptReference{1, 5}));
    EXPECT_TRUE(box.edit()->isReadOnly());
    box.scroller()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(box.text(), QStringLiteral("red"));
    EXPECT_TRUE(box.reference().empty());
    key(Qt::Key_PageUp); // no older entry
    EXPECT_EQ(box.text(), QStringLiteral("red"));

    box.scroller()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    key(Qt::Key_PageDown);
    key(Qt::Key_PageDown);
    EXPECT_EQ(box.text(), QString());
    EXPECT_TRUE(box.reference().empty());
    EXPECT_EQ(other.text(), QStringLiteral("blue"));
}

TEST_F(ConceptBoxTest, CtrlDeleteDeletesToTheNextWord) {
    box.setContent(QStringLiteral("5 kg red"));
    box.edit()->setCursorPosition(2);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(box.text(), QStringLiteral("5 red"));
}

} // namespace
} // namespace tavlo::test
