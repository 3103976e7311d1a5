// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringMatcher>
#include <QStringView>

namespace kestrum {

// Whether a text contains the search text, in any letter case; fast for plain letters.
class TextSearch {
public:
    explicit TextSearch(const QString& needle);
    bool in(QStringView text) const;

private:
    QString m_needle;
    QStringMatcher m_matcher;
    bool m_ascii = true;
    QString m_folded;
};

} // namespace kestrum
