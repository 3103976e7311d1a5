// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

#include <memory>

namespace kestrum {

namespace {
Q_LOGGING_CATEGORY(lcTranslations, "kestrum.app.translations", QtInfoMsg)
} // namespace

bool installQtTranslations(const QLocale& locale)
{
    // Kept for the life of the application; a later call for another locale replaces it.
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    auto next = std::make_unique<QTranslator>();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!next->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        qCInfo(lcTranslations) << "no Qt translations for" << locale.name() << "in" << folder;
        return false;
    }
    translator = next.release();
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace kestrum
