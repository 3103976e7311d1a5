// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Preferences.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;

namespace kestrum {

class Model;
class OnboardingState;
class PermissionStore;
class WeatherStore;

// The six capsules of the onboarding's progress: those up to the current step are lit.
class OnboardingProgress : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSteps = 6;

    explicit OnboardingProgress(QWidget* parent = nullptr);
    void setStep(int step);
    // How many capsules are lit.
    int lit() const { return m_lit; }
    QSize sizeHint() const override { return {kSteps * 20, 3}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_lit = 1;
};

// The state of one permission: a check mark in the accent colour when granted, a dashed circle
// in white when not, on a soft ground across the full width.
class PermissionStatus : public QWidget {
    Q_OBJECT

public:
    PermissionStatus(QString ready, QString missing, QWidget* parent = nullptr);
    void setGranted(bool granted);
    bool granted() const { return m_granted; }
    QString text() const;
    QLabel* label() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_ready;
    QString m_missing;
    bool m_granted = false;
    QLabel* m_symbol;
    QLabel* m_text;
};

// The page of the panel that walks a new user through the app in six steps: a header with the
// brand, the step counter and the skip button, the progress capsules, the step's title and
// subtitle, its content, and a bottom bar with back, a caption and the primary button.
class OnboardingPane : public QWidget {
    Q_OBJECT

public:
    static const std::array<QString, 6> kTitles;
    static const std::array<QString, 6> kSubtitles;

    // What the bottom bar shows on a step.
    struct Bar {
        bool back = false;
        bool caption = false;
        QString primary;
        // The primary button ends the onboarding instead of going on.
        bool finishes = false;
        bool operator==(const Bar&) const = default;
    };
    static Bar barFor(int step);
    // "n / 6".
    static QString counterText(int step);
    // The progress row as a screen reader names it.
    static QString progressLabel(int step);
    // The first tip of the tour: the history shortcut's label, then " · Copy-Verlauf".
    static QString tourClipboardTitle(HistoryShortcut shortcut);
    // "Freigabe anfragen" of the capture step: the panel collapses before the system asks, the
    // state is read again, and the settings pane opens only while access is still missing.
    static void requestScreenCapture(Model& model);

    // `weatherPane` makes the weather page that the weather step shows.
    OnboardingPane(Model& model, std::function<QWidget*(QWidget* parent)> weatherPane, QWidget* parent = nullptr);

    QAbstractButton* skipButton() const { return m_skip; }
    QAbstractButton* backButton() const { return m_back; }
    QAbstractButton* primaryButton() const { return m_primary; }
    QLabel* caption() const { return m_caption; }
    QLabel* counter() const { return m_counter; }
    QLabel* title() const { return m_title; }
    QLabel* subtitle() const { return m_subtitle; }
    OnboardingProgress* progress() const { return m_progress; }
    // The shown step's content; a scroll area except on the weather step.
    QWidget* content() const { return m_content; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showStep();
    // The bottom bar's buttons, made afresh for each step: a screen reader hears a button that
    // takes the keyboard, not one whose title changes under it.
    void buildButtons(int step);
    QWidget* stepContent(int step);
    QScrollArea* scrolled(QWidget* column);

    // The steps' contents.
    QWidget* welcome();
    QWidget* commands();
    QWidget* music();
    QWidget* capture();
    QWidget* tour();
    // One explained hint with a symbol.
    QWidget* tip(const QString& symbol, const QString& title, const QString& detail);
    QLabel* tipTitle(QWidget* tip) const;
    // A permission's state that follows the store.
    PermissionStatus* permissionStatus(
        bool (PermissionStore::*granted)() const, void (PermissionStore::*changed)(), QString ready, QString missing);

    Model& m_model;
    OnboardingState& m_state;
    PermissionStore& m_permissions;
    std::function<QWidget*(QWidget* parent)> m_weatherPane;
    QLabel* m_counter;
    QAbstractButton* m_skip;
    OnboardingProgress* m_progress;
    QLabel* m_title;
    QLabel* m_subtitle;
    QPointer<QWidget> m_content;
    QHBoxLayout* m_bar = nullptr;
    QPointer<QAbstractButton> m_back;
    QLabel* m_caption;
    QPointer<QAbstractButton> m_primary;
    int m_shownStep = -1;
};

} // namespace kestrum
