// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ui/TrackToastSettingsView.h"

#include "media/ArtworkStore.h"
#include "media/TrackToastSettings.h"
#include "model/Model.h"
#include "ui/kit/Capsule.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Picker.h"
#include "ui/kit/Switch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kestrum {

namespace {

const QString kToggleText = QStringLiteral("Songtitel und Cover links aus der Notch einblenden");
const QString kExplanation = QStringLiteral(
    "Das Feld fährt seitlich aus der geschlossenen Notch und bleibt genau so hoch wie sie. Ohne Cover bleibt der "
    "Titel sichtbar. Beim Öffnen von Kestrum wird es geschlossen. Die Dauer gilt auch für App-Hinweise.");

QString durationText(double seconds)
{
    return QString::number(int(seconds)) + QStringLiteral(" Sekunden");
}

} // namespace

TrackToastSettingsView::TrackToastSettingsView(
    TrackToastSettings& settings, std::function<void()> preview, bool hasArtwork, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_preview(std::move(preview))
    , m_hasArtwork(hasArtwork)
    , m_toggle(new kit::Switch(kToggleText, this))
    , m_picker(new kit::Picker(this))
    , m_test(new kit::Capsule(QStringLiteral("Einblendung mit aktuellem Song testen"), this))
    , m_explanation(kit::plainLabel(kExplanation, 10, QFont::Normal, kit::grey(), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* toggleRow = new QHBoxLayout;
    toggleRow->setSpacing(8);
    auto* toggleLabel = kit::plainLabel(kToggleText, 11, QFont::Normal, Qt::white, this);
    toggleLabel->setWordWrap(true);
    toggleRow->addWidget(toggleLabel, 1);
    toggleRow->addWidget(m_toggle);
    column->addLayout(toggleRow);
    connect(m_toggle, &QAbstractButton::clicked, this, [this](bool on) { m_settings.setEnabled(on); });

    auto* pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(8);
    auto* pickerLabel = kit::plainLabel(QStringLiteral("Einblenden für"), 11, QFont::Normal, Qt::white, this);
    pickerRow->addWidget(pickerLabel, 1);
    kit::setChoiceTitle(m_picker, QStringLiteral("Einblenden für"));
    for (double seconds : TrackToastSettings::kDurations)
        m_picker->addItem(durationText(seconds), seconds);
    pickerRow->addWidget(m_picker);
    column->addLayout(pickerRow);
    connect(m_picker, &QComboBox::activated, this,
        [this](int index) { m_settings.setDuration(m_picker->itemData(index).toDouble()); });

    m_test->setRadius(7);
    m_test->setFixedHeight(24);
    m_test->setAccessibleName(m_test->text());
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(m_test);
    testRow->addStretch(1);
    column->addLayout(testRow);
    connect(m_test, &QAbstractButton::clicked, this, [this] {
        if (m_preview)
            m_preview();
    });

    m_explanation->setWordWrap(true);
    column->addWidget(m_explanation);

    connect(&m_settings, &TrackToastSettings::enabledChanged, this, &TrackToastSettingsView::refresh);
    connect(&m_settings, &TrackToastSettings::durationChanged, this, &TrackToastSettingsView::refresh);
    refresh();
}

void TrackToastSettingsView::setHasArtwork(bool hasArtwork)
{
    m_hasArtwork = hasArtwork;
    refresh();
}

void TrackToastSettingsView::refresh()
{
    m_toggle->setChecked(m_settings.enabled());
    {
        // A time set by other means than the picker, and not offered, selects nothing.
        const QSignalBlocker quiet(m_picker);
        m_picker->setCurrentIndex(m_picker->findData(m_settings.duration()));
    }
    m_test->setEnabled(testEnabled(m_settings.enabled(), m_hasArtwork));
}

TrackToastSettingsView* TrackToastSettingsView::forModel(Model& model, QWidget* parent)
{
    auto* toast = new TrackToastSettingsView(
        model.trackToastSettings(),
        [&model] {
            if (model.previewTrackToast)
                model.previewTrackToast();
        },
        model.artwork().hasImage(), parent);
    // A cover that arrives while the page is shown makes the test available.
    connect(&model.artwork(), &ArtworkStore::imageChanged, toast,
        [toast, &model] { toast->setHasArtwork(model.artwork().hasImage()); });
    return toast;
}

} // namespace kestrum
