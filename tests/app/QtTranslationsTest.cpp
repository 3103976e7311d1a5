// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtFileDialogs.h"
#include "app/QtTranslations.h"
#include "productivity/ui/NoteEditor.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace kestrum {
namespace {

// What a person reads: without the mnemonic marks and the key after the tab.
QString shown(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QLatin1Char('&'));
    return text;
}

QStringList menuTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            out << shown(action->text());
    return out;
}

QStringList buttonTexts(QWidget* root)
{
    QStringList out;
    for (auto* box : root->findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            out << shown(button->text());
    return out;
}

QStringList labelTexts(QWidget* root)
{
    QStringList out;
    for (QLabel* label : root->findChildren<QLabel*>())
        out << shown(label->text());
    return out;
}

QFileDialog* newestDialog(const QList<QWidget*>& before)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible() && !before.contains(widget))
            return dialog;
    return nullptr;
}

class QtTranslationsTest : public ::testing::Test {
protected:
    // Back to Qt's English, so the other tests of this program see what they expect.
    void TearDown() override { installQtTranslations(QLocale::c()); }
};

TEST_F(QtTranslationsTest, WithoutTranslationsForTheLocaleQtStaysEnglish)
{
    EXPECT_FALSE(installQtTranslations(QLocale::c()));
    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    EXPECT_TRUE(menuTexts(menu.get()).contains(QStringLiteral("Select All")));
}

TEST_F(QtTranslationsTest, TextFieldMenusSpeakGerman)
{
    ASSERT_TRUE(installQtTranslations(QLocale(QLocale::German, QLocale::Germany)))
        << "scripts/install-deps installs qt6-translations-l10n";
    const QStringList german{QStringLiteral("Rückgängig"), QStringLiteral("Wiederherstellen"),
        QStringLiteral("Ausschneiden"), QStringLiteral("Kopieren"), QStringLiteral("Einfügen"),
        QStringLiteral("Löschen"), QStringLiteral("Alles auswählen")};

    QLineEdit field(QStringLiteral("Berlin"));
    std::unique_ptr<QMenu> fieldMenu(field.createStandardContextMenu());
    EXPECT_EQ(menuTexts(fieldMenu.get()), german);

    // The note editor's menu is Qt's text menu with the note's own undo steps.
    NoteEditor editor(NoteEditor::Binding{});
    std::unique_ptr<QMenu> noteMenu(editor.createNoteMenu());
    QStringList noteTexts = menuTexts(noteMenu.get());
    for (const QString& text : german)
        EXPECT_TRUE(noteTexts.contains(text)) << text.toStdString() << " in " << noteTexts.join(u'|').toStdString();
    EXPECT_FALSE(noteTexts.contains(QStringLiteral("Select All")));
}

TEST_F(QtTranslationsTest, FilePanelsAndTheOverwriteQuestionSpeakGerman)
{
    ASSERT_TRUE(installQtTranslations(QLocale(QLocale::German, QLocale::Germany)));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile existing(dir.filePath(QStringLiteral("Bild.png")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QtFileDialogs dialogs;

    // The open panel.
    FileDialogRequest request;
    request.files = true;
    request.startFolder = dir.path();
    QList<QWidget*> before = QApplication::topLevelWidgets();
    int opened = 0;
    dialogs.open(request, [&opened](const QList<QUrl>&) { ++opened; });
    QPointer<QFileDialog> open = newestDialog(before);
    ASSERT_TRUE(open);
    EXPECT_TRUE(buttonTexts(open).contains(QStringLiteral("Öffnen"))) << buttonTexts(open).join(u'|').toStdString();
    EXPECT_TRUE(buttonTexts(open).contains(QStringLiteral("Abbrechen")));
    const QStringList labels = labelTexts(open);
    EXPECT_TRUE(labels.contains(QStringLiteral("Suchen in:"))) << labels.join(u'|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("Dateiname:"))) << labels.join(u'|').toStdString();
    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:")));
    open->reject();
    ASSERT_TRUE(QTest::qWaitFor([&open] { return open.isNull(); }, 10000));
    EXPECT_EQ(opened, 1);

    // The save panel, and its question before an existing file is replaced.
    SaveDialogRequest save;
    save.title = QStringLiteral("Screenshot speichern");
    save.proposedName = QStringLiteral("Bild.png");
    save.typeName = QStringLiteral("PNG");
    save.extension = QStringLiteral("png");
    before = QApplication::topLevelWidgets();
    std::vector<std::optional<QUrl>> saved;
    dialogs.save(save, [&saved](std::optional<QUrl> url) { saved.push_back(url); });
    QPointer<QFileDialog> panel = newestDialog(before);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(buttonTexts(panel).contains(QStringLiteral("Speichern"))) << buttonTexts(panel).join(u'|').toStdString();
    EXPECT_TRUE(buttonTexts(panel).contains(QStringLiteral("Abbrechen")));
    panel->setDirectory(dir.path());
    panel->selectFile(QStringLiteral("Bild.png"));

    QString question;
    QStringList answers;
    // The question runs its own loop; it is read there and answered with No.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        question = box->text();
        for (QAbstractButton* button : box->buttons())
            answers << shown(button->text());
        box->button(QMessageBox::No)->click();
    });
    QMetaObject::invokeMethod(panel, "accept");
    EXPECT_TRUE(question.contains(QStringLiteral("Bild.png"))) << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("already exists"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("existiert bereits"))) << question.toStdString();
    answers.sort();
    EXPECT_EQ(answers, (QStringList{QStringLiteral("Ja"), QStringLiteral("Nein")}));
    // No keeps the panel open and chooses nothing.
    EXPECT_TRUE(panel && panel->isVisible());
    EXPECT_TRUE(saved.empty());
    panel->reject();
    ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel.isNull(); }, 10000));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FALSE(saved[0]);
}

} // namespace
} // namespace kestrum
