// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/kit/LazyList.h"

#include <QDateTime>
#include <QLocale>
#include <QWidget>

namespace kestrum {

class Model;
namespace kit {
class LazyList;
}

// The program's own events, newest first, with a line on why other apps' notifications are
// not listed. It follows the model's notices while it is shown.
class ActivityPage : public QWidget {
    Q_OBJECT

public:
    static const QString kHint;
    // A notice's time of day in the user's locale: hours and minutes, no day.
    static QString timeText(const QDateTime& date, const QLocale& locale = QLocale());

    explicit ActivityPage(Model& model, QWidget* parent = nullptr);
    kit::LazyList* list() const { return m_list; }

private:
    void fill();

    Model& m_model;
    kit::LazyList* m_list;
};

} // namespace kestrum
