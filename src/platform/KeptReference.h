#pragma once
// A stored reference that names no row of a popup or a list (a record that is gone), kept
// for the record it was read from: a save of that record that leaves the control alone
// writes it back as it was. It belongs to that record alone: a new record, or any other,
// never gets it.
#include <QString>

#include <optional>

namespace corvella {

class KeptReference {
public:
    // Keeps the stored ID of the record `record` (its own ID as text); an empty ID (none
    // stored), or a record without an ID, keeps nothing.
    void keep(const QString& stored, const QString& record)
    {
        m_id = stored;
        m_record = record;
    }
    void reset()
    {
        m_id.clear();
        m_record.clear();
    }
    // The kept ID when it was kept for this record; nothing for a new record (no ID).
    std::optional<QString> of(const QString& record) const
    {
        if (m_id.isEmpty() || m_record.isEmpty() || record != m_record)
            return std::nullopt;
        return m_id;
    }

private:
    QString m_id;
    QString m_record;
};

} // namespace corvella
