// SPDX-License-Identifier: GPL-3.0-or-later
// Rows of the clipboard history as another program may have written them: ids and texts of any
// type and bytes. Whatever loads must be deletable, so that it is gone after a restart.

#include "FuzzSupport.h"

#include "core/ClipboardArchive.h"
#include "platform/Clock.h"
#include "platform/Uuid.h"

#include <sqlite3.h>

#include <cstring>

using namespace kestrum;

namespace {

class Reader {
public:
    Reader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    bool atEnd() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    QByteArray chunk()
    {
        const size_t length = std::min<size_t>(byte() % 48, m_size - std::min(m_at, m_size));
        QByteArray out(reinterpret_cast<const char*>(m_data + m_at), qsizetype(length));
        m_at += length;
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Binds a value of a type the input chooses: text of any bytes, a BLOB, a number or NULL.
void bind(sqlite3_stmt* stmt, int index, Reader& in, const QByteArray& canonical)
{
    const QByteArray bytes = in.chunk();
    switch (in.byte() % 6) {
    case 0:
        sqlite3_bind_text(stmt, index, canonical.constData(), int(canonical.size()), SQLITE_TRANSIENT);
        break;
    case 1:
        sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    case 2:
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    case 3:
        sqlite3_bind_int64(stmt, index, qint64(in.byte()) << (in.byte() % 56));
        break;
    case 4: {
        double d = 0;
        std::memcpy(&d, bytes.leftJustified(8, '\0').constData(), sizeof d);
        sqlite3_bind_double(stmt, index, d);
        break;
    }
    default:
        sqlite3_bind_null(stmt, index);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ClipboardArchive archive(std::nullopt);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(archive.db(), "INSERT OR IGNORE INTO clips VALUES(?,?,?)", -1, &insert, nullptr);
    Reader in(data, size);
    for (int row = 0; row < 16 && !in.atEnd(); ++row) {
        bind(insert, 1, in, uuidString(QUuid::createUuidV5(QUuid(), QByteArray::number(row))).toUtf8());
        bind(insert, 2, in, QByteArray("Text ") + QByteArray::number(row));
        bind(insert, 3, in, QByteArray::number(row));
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);

    QList<Clip> clips;
    try {
        clips = archive.load();
    } catch (const ClipboardArchive::Failure&) {
        return 0; // a row no clip can be made of: the history does not open
    }
    if (clips.isEmpty())
        return 0;
    const Clip first = clips.first();
    try {
        archive.save(Clip{first.id, first.text, dateFromReferenceSeconds(1.0e9)});
    } catch (const ClipboardArchive::Failure&) {
    }
    archive.load();
    archive.deleteText(first.text);
    for (const Clip& clip : archive.load())
        if (clip.text == first.text)
            qFatal("a deleted history entry is still stored");
    return 0;
}
