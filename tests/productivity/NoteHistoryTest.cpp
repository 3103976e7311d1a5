// SPDX-License-Identifier: GPL-3.0-or-later
#include "productivity/NoteHistory.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace kestrum;

namespace {

// One operation on a history: record a text, or undo/redo and expect what comes back.
struct Step {
    enum Op { record, undo, redo, reset } op;
    QString text; // recorded, or reset to
    std::optional<QString> answer{}; // for undo and redo
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    QString current;
    QStringList past;
    QStringList future;
};

Step rec(const char* text)
{
    return {Step::record, QString::fromUtf8(text)};
}
Step undoTo(std::optional<QString> answer)
{
    return {Step::undo, {}, std::move(answer)};
}
Step redoTo(std::optional<QString> answer)
{
    return {Step::redo, {}, std::move(answer)};
}

const QString A = QStringLiteral("a"), AB = QStringLiteral("ab"), ABC = QStringLiteral("abc");

TEST(NoteHistory, OperationTable)
{
    const std::vector<Case> cases = {
        {"typing records one snapshot per change", {rec("a"), rec("ab"), rec("abc")}, ABC, {"", A, AB}, {}},
        {"undo, undo, redo", {rec("a"), rec("ab"), rec("abc"), undoTo(AB), undoTo(A), redoTo(AB)}, AB, {"", A}, {ABC}},
        {"a new change after undo empties the redo list",
            {rec("a"), rec("ab"), rec("abc"), undoTo(AB), undoTo(A), redoTo(AB), rec("abd"), redoTo(std::nullopt)},
            QStringLiteral("abd"), {"", A, AB}, {}},
        {"recording the current text keeps the redo list", {rec("a"), rec("ab"), undoTo(A), rec("a")}, A, {""}, {AB}},
        {"nothing to undo or redo on a new history", {undoTo(std::nullopt), redoTo(std::nullopt)}, "", {}, {}},
        // The self-test's sequence: an empty text is a present value, not the absence of one.
        {"the empty text comes back as a value",
            {rec("Test"), rec(""), undoTo(QStringLiteral("Test")), redoTo(QString()), undoTo(QStringLiteral("Test")),
                rec("Neu"), redoTo(std::nullopt)},
            QStringLiteral("Neu"), {"", QStringLiteral("Test")}, {}},
        {"a reset forgets both lists",
            {rec("a"), rec("ab"), undoTo(A), {Step::reset, QStringLiteral("Andere Notiz")}, undoTo(std::nullopt),
                redoTo(std::nullopt)},
            QStringLiteral("Andere Notiz"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoteHistory history;
        for (const Step& step : c.steps) {
            switch (step.op) {
            case Step::record:
                history.record(step.text);
                break;
            case Step::reset:
                history.reset(step.text);
                break;
            case Step::undo:
                EXPECT_EQ(history.undo(), step.answer);
                break;
            case Step::redo:
                EXPECT_EQ(history.redo(), step.answer);
                break;
            }
        }
        EXPECT_EQ(history.current, c.current);
        EXPECT_EQ(history.past, c.past);
        EXPECT_EQ(history.future, c.future);
    }
}

TEST(NoteHistory, KeepsEightyEarlierTexts)
{
    NoteHistory history;
    for (int i = 1; i <= 81; ++i)
        history.record(QString::number(i));
    ASSERT_EQ(history.past.size(), 80);
    EXPECT_EQ(history.past.first(), QStringLiteral("1")) << "the empty start text is the one dropped";
    int undos = 0;
    while (history.undo())
        ++undos;
    EXPECT_EQ(undos, 80);
    EXPECT_EQ(history.current, QStringLiteral("1"));
    EXPECT_EQ(history.future.size(), 80);
    // Redo adds to past without trimming, but only what undo took out.
    while (history.redo()) { }
    EXPECT_EQ(history.past.size(), 80);
    EXPECT_EQ(history.current, QStringLiteral("81"));
}

} // namespace
