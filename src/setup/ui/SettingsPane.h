// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Preferences.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/SegmentedControl.h"
#include "ui/kit/SliderRow.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QScrollArea;

namespace kestrum {

class Model;
class PermissionStore;
class Productivity;
class SettingsLinks;
namespace kit {
class PushButton;
class SegmentedControl;
class SliderRow;
class Switch;
} // namespace kit

// One layout choice of the appearance section: its shape drawn small, with its title.
class LayoutTile : public QAbstractButton {
    Q_OBJECT

public:
    LayoutTile(PanelLayout layout, QWidget* parent = nullptr);
    PanelLayout layout() const { return m_layout; }
    void setSelected(bool selected);
    bool selected() const { return isChecked(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The colour the preview's outline is drawn in.
    QColor outlineColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override { }

private:
    PanelLayout m_layout;
};

// The settings page: a section picker, the chosen section in a scrolling area, and a footer with
// the version and a quit button. Every control writes straight into the store it shows, and
// follows that store when it changes elsewhere.
class SettingsPane : public QWidget {
    Q_OBJECT

public:
    enum class Section { menuBar, appearance, interaction, dataAndFocus, connections };

    // The picker's segments, in order; each is also the value it stores.
    static const QStringList kSections;
    static const QString kVersion;

    // The blocks other subsystems own, made by whoever places the pane: the menu bar apps' settings
    // (the section "Menüleiste", placed as it is) and the song announcements' settings.
    struct Blocks {
        std::function<QWidget*(QWidget* parent)> menuBar;
        std::function<QWidget*(QWidget* parent)> trackToast;
    };

    SettingsPane(Model& model, Preferences& preferences, PermissionStore& permissions, Productivity& store,
        Blocks blocks, QWidget* parent = nullptr);

    // What the scrolling area shows for a value of the model's section; an unknown one shows the
    // connections.
    static Section sectionShown(const QString& value);

    // A small heading in the accent colour.
    static QLabel* caption(const QString& text, QWidget* parent);
    // Seconds as "0.50 s", with a point whatever the locale.
    static QString secondsText(double seconds);
    static QString focusText(qint64 minutes);
    static QString layoutTitle(PanelLayout layout);
    static QString layoutDescription(PanelLayout layout);
    static QSizeF layoutPreview(PanelLayout layout);
    static QString shortcutText(HistoryShortcut shortcut);
    // The slider positions of a range in steps of 0.05, the value at a position, and the
    // position that shows a value (the nearest one, held within the range).
    static int sliderSteps(double low, double high);
    static double sliderValue(int position, double low, double high);
    static int sliderPosition(double value, double low, double high);
    // Opens the privacy pane an anchor names; an anchor that makes no valid link does nothing.
    static void openSettings(SettingsLinks& links, const QString& anchor);

    kit::SegmentedControl* picker() const { return m_picker; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The view of the section shown.
    QWidget* sectionView() const { return m_section; }
    Section shownSection() const { return m_shown; }
    QLabel* versionLabel() const { return m_version; }
    kit::PushButton* quitButton() const { return m_quit; }

private:
    template <typename T> struct Binding {
        std::function<T()> get;
        std::function<void(T)> set;
    };

    void showSection();
    void refresh();
    // Runs `apply` now and whenever an observed store changes, while the section is shown.
    void follow(std::function<void()> apply);

    QWidget* appearance(QWidget* parent);
    QWidget* interaction(QWidget* parent);
    QWidget* dataAndFocus(QWidget* parent);
    QWidget* connections(QWidget* parent);

    template <typename T> Binding<T> preference(T PreferenceValues::*field);
    QWidget* switchRow(const QString& label, Binding<bool> binding, QWidget* parent);
    kit::SliderRow* sliderRow(const QString& title, Binding<double> binding, double low, double high, QWidget* parent);
    QWidget* permissionRow(
        std::function<QString()> text, std::function<QString()> symbol, std::function<void()> open, QWidget* parent);

    Model& m_model;
    Preferences& m_preferences;
    PermissionStore& m_permissions;
    Productivity& m_store;
    Blocks m_blocks;
    kit::SegmentedControl* m_picker;
    QScrollArea* m_scroll;
    QWidget* m_section = nullptr;
    Section m_shown = Section::appearance;
    QLabel* m_version;
    kit::PushButton* m_quit;
    std::vector<std::function<void()>> m_followers;
};

} // namespace kestrum
