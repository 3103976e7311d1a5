// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtFileDialogs.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

namespace kestrum {
namespace {

// The open panels on screen.
QList<QFileDialog*> openDialogs()
{
    QList<QFileDialog*> out;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            out.append(dialog);
    return out;
}

// The view the person picks entries in.
QAbstractItemView* fileView(QFileDialog* dialog)
{
    auto* model = dialog->findChild<QFileSystemModel*>();
    for (auto* view : dialog->findChildren<QAbstractItemView*>())
        if (model && view->isVisible() && view->model() == model)
            return view;
    return nullptr;
}

FileDialogRequest request(bool multiple, bool files, bool folders, bool appsOnly = false)
{
    FileDialogRequest r;
    r.multipleSelection = multiple;
    r.files = files;
    r.folders = folders;
    r.appsOnly = appsOnly;
    return r;
}

FileDialogRequest in(FileDialogRequest r, const QString& folder)
{
    r.startFolder = folder;
    return r;
}

QList<QUrl> sorted(QList<QUrl> urls)
{
    std::sort(urls.begin(), urls.end());
    return urls;
}

class QtFileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(openDialogs().isEmpty());
        for (const char* name : {"report.pdf", "notes.txt", "apps/editor.desktop", "apps/readme.txt"}) {
            const QString path = dir.filePath(QLatin1String(name));
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Photos"))));
    }

    QUrl url(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)); }

    // Opens one panel and returns it with the list its completions land in.
    QFileDialog* open(const FileDialogRequest& request, std::vector<QList<QUrl>>& results)
    {
        const QList<QFileDialog*> before = openDialogs();
        dialogs.open(request, [&results](QList<QUrl> urls) { results.push_back(urls); });
        for (QFileDialog* dialog : openDialogs())
            if (!before.contains(dialog))
                return dialog;
        return nullptr;
    }

    // Selects these entries of the shown folder in the view, as a click with Ctrl would.
    static bool select(QFileDialog* dialog, const QStringList& names)
    {
        QAbstractItemView* view = fileView(dialog);
        if (!view)
            return false;
        auto* model = dialog->findChild<QFileSystemModel*>();
        const QString folder = dialog->directory().absolutePath();
        if (!QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 10000))
            return false;
        view->selectionModel()->clearSelection();
        for (const QString& name : names) {
            const QModelIndex index = model->index(folder + QLatin1Char('/') + name);
            if (!index.isValid())
                return false;
            view->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        return true;
    }

    // Presses Open once it can be pressed.
    static bool pressOpen(QFileDialog* dialog)
    {
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QPushButton* button = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
        if (!button || !QTest::qWaitFor([button] { return button->isEnabled(); }, 10000))
            return false;
        button->click();
        return true;
    }

    // Waits until the panel is gone, after which no completion can come any more.
    static bool gone(QPointer<QFileDialog> dialog)
    {
        return QTest::qWaitFor([&dialog] { return dialog.isNull(); }, 10000);
    }

    QTemporaryDir dir;
    QtFileDialogs dialogs;
};

struct DialogCase {
    const char* name;
    FileDialogRequest request;
    QFileDialog::FileMode mode;
    QString nameFilter; // empty: every file
    QString folder; // where it starts, inside the fixture
    QStringList picked;
};

void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.name;
}

class QtFileDialogsCaseTest : public QtFileDialogsTest, public ::testing::WithParamInterface<DialogCase> { };

TEST_P(QtFileDialogsCaseTest, OpensNonModalAndReturnsThePickedEntriesOnce)
{
    const DialogCase& c = GetParam();
    FileDialogRequest asked = in(c.request, dir.filePath(c.folder));
    asked.title = QStringLiteral("Wählen");
    std::vector<QList<QUrl>> results;
    QPointer<QFileDialog> dialog = open(asked, results);
    ASSERT_TRUE(dialog);

    // Above the panel without blocking it.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->windowTitle(), asked.title);
    EXPECT_EQ(dialog->fileMode(), c.mode);
    if (c.nameFilter.isEmpty())
        EXPECT_FALSE(dialog->nameFilters().join(QLatin1Char(';')).contains(QStringLiteral(".desktop")));
    else
        EXPECT_EQ(dialog->nameFilters(), QStringList{c.nameFilter});
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(asked.startFolder).canonicalPath());
    EXPECT_TRUE(results.empty());

    ASSERT_TRUE(select(dialog, c.picked));
    ASSERT_TRUE(pressOpen(dialog));
    ASSERT_TRUE(gone(dialog)) << "the panel stayed open";

    QList<QUrl> expected;
    for (const QString& name : c.picked)
        expected.append(url(c.folder.isEmpty() ? name : c.folder + QLatin1Char('/') + name));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(sorted(results[0]), sorted(expected));
}

INSTANTIATE_TEST_SUITE_P(Requests, QtFileDialogsCaseTest,
    ::testing::Values(DialogCase{"OneFile", request(false, true, false), QFileDialog::ExistingFile, {}, {},
                          {QStringLiteral("report.pdf")}},
        DialogCase{"SeveralFiles", request(true, true, false), QFileDialog::ExistingFiles, {}, {},
            {QStringLiteral("report.pdf"), QStringLiteral("notes.txt")}},
        DialogCase{"FilesAndFolders", request(true, true, true), QFileDialog::ExistingFiles, {}, {},
            {QStringLiteral("report.pdf"), QStringLiteral("Photos")}},
        DialogCase{"AFolderAlongsideFiles", request(true, true, true), QFileDialog::ExistingFiles, {}, {},
            {QStringLiteral("Photos")}},
        DialogCase{
            "FoldersOnly", request(false, false, true), QFileDialog::Directory, {}, {}, {QStringLiteral("Photos")}},
        DialogCase{"AppsOnly", request(false, true, false, true), QFileDialog::ExistingFile,
            QStringLiteral("Programme (*.desktop)"), QStringLiteral("apps"), {QStringLiteral("editor.desktop")}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(QtFileDialogsTest, CancellingReturnsNothingOnce)
{
    for (const bool folders : {false, true}) {
        std::vector<QList<QUrl>> results;
        QPointer<QFileDialog> dialog = open(in(request(true, true, folders), dir.path()), results);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(select(dialog, {QStringLiteral("report.pdf")}));
        dialog->reject();
        ASSERT_TRUE(gone(dialog));
        EXPECT_EQ(results, std::vector<QList<QUrl>>{{}}) << "with folders: " << folders;
    }
}

// Started from some folder (at login: anywhere), a panel without a folder of its own opens in
// the home folder, not in the working directory.
TEST_F(QtFileDialogsTest, WithoutAStartFolderItOpensInTheHomeFolder)
{
    const QString home = dir.filePath(QStringLiteral("apps"));
    const QByteArray oldHome = qgetenv("HOME");
    const QString oldCwd = QDir::currentPath();
    qputenv("HOME", home.toUtf8());
    ASSERT_TRUE(QDir::setCurrent(dir.filePath(QStringLiteral("Photos"))));
    std::vector<QList<QUrl>> results;
    QPointer<QFileDialog> dialog = open(request(true, true, true), results);
    qputenv("HOME", oldHome);
    QDir::setCurrent(oldCwd);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(home).canonicalPath());
    dialog->reject();
    ASSERT_TRUE(gone(dialog));
}

TEST_F(QtFileDialogsTest, TwoPanelsAtOnceEachEndOnce)
{
    std::vector<QList<QUrl>> first;
    std::vector<QList<QUrl>> second;
    QPointer<QFileDialog> a = open(in(request(true, true, true), dir.path()), first);
    QPointer<QFileDialog> b = open(in(request(false, true, false), dir.path()), second);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    ASSERT_NE(a, b);
    EXPECT_EQ(openDialogs().size(), 2);

    // The later one ends first; the earlier one is still open and then ends by itself.
    ASSERT_TRUE(select(b, {QStringLiteral("notes.txt")}));
    ASSERT_TRUE(pressOpen(b));
    ASSERT_TRUE(gone(b));
    EXPECT_TRUE(a && a->isVisible());
    EXPECT_TRUE(first.empty());
    ASSERT_TRUE(select(a, {QStringLiteral("Photos")}));
    ASSERT_TRUE(pressOpen(a));
    ASSERT_TRUE(gone(a));

    EXPECT_EQ(first, std::vector<QList<QUrl>>{{url(QStringLiteral("Photos"))}});
    EXPECT_EQ(second, std::vector<QList<QUrl>>{{url(QStringLiteral("notes.txt"))}});
}

} // namespace
} // namespace kestrum

namespace kestrum {
namespace {

class QtSaveDialogTest : public QtFileDialogsTest {
protected:
    QFileDialog* save(std::vector<std::optional<QUrl>>& results)
    {
        SaveDialogRequest r;
        r.title = QStringLiteral("Screenshot speichern");
        r.proposedName = QStringLiteral("Kestrum-19.12.26 07-13-33.png");
        r.typeName = QStringLiteral("PNG");
        r.extension = QStringLiteral("png");
        r.message = QStringLiteral("Danach wählst du den Bildschirmbereich. Escape bricht die Auswahl ab.");
        const QList<QFileDialog*> before = openDialogs();
        dialogs.save(r, [&results](std::optional<QUrl> url) { results.push_back(url); });
        for (QFileDialog* dialog : openDialogs())
            if (!before.contains(dialog))
                return dialog;
        return nullptr;
    }
};

TEST_F(QtSaveDialogTest, ProposesTheNameAndReturnsTheChosenFileWithItsExtension)
{
    std::vector<std::optional<QUrl>> results;
    QPointer<QFileDialog> dialog = save(results);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Screenshot speichern"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("PNG (*.png)")});
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Kestrum-19.12.26 07-13-33.png"));
    auto* message = dialog->findChild<QLabel*>(QStringLiteral("saveMessage"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("Danach wählst du den Bildschirmbereich. Escape bricht die Auswahl ab."));

    dialog->setDirectory(dir.path());
    name->setText(QStringLiteral("Bild ohne Endung"));
    // What the Save button does.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(gone(dialog));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], url(QStringLiteral("Bild ohne Endung.png")));
}

TEST_F(QtSaveDialogTest, CancellingReturnsNoneOnce)
{
    std::vector<std::optional<QUrl>> results;
    QPointer<QFileDialog> dialog = save(results);
    ASSERT_TRUE(dialog);
    dialog->reject();
    ASSERT_TRUE(gone(dialog));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]);
}

} // namespace
} // namespace kestrum
