/*
 * Wraps work in a BEGIN IMMEDIATE transaction and commits it. A false result or a failed commit
 * rolls it back, and a thrown exception rolls it back and is rethrown; ExecuteAll stops at the
 * first failing statement.
 */
#include "store/Transaction.h"

namespace corvella {

bool InWriteTransaction(Database& db, const std::function<bool()>& work)
{
    if (!db.isConnected())
        return false;
    db.SQLExecute(QStringLiteral("BEGIN IMMEDIATE"));
    // No transaction began, so there is nothing to roll back.
    if (db.Error())
        return false;
    try {
        if (!work()) {
            db.RollbackFailed();
            return false;
        }
    } catch (...) {
        db.Rollback();
        throw;
    }
    db.Commit();
    if (db.Error()) {
        db.RollbackFailed();
        return false;
    }
    return true;
}

bool ExecuteAll(Database& db, const std::vector<Statement>& statements)
{
    return InWriteTransaction(db, [&] {
        for (const Statement& s : statements) {
            db.SQLExecute(s.sql, s.params);
            if (db.Error())
                return false;
        }
        return true;
    });
}

} // namespace corvella
