#include "store/Transaction.h"

namespace corvella {

bool ExecuteAll(Database& db, const std::vector<Statement>& statements)
{
    if (!db.isConnected())
        return false;
    db.SQLExecute(QStringLiteral("BEGIN"));
    if (db.Error())
        return false;
    try {
        for (const Statement& s : statements) {
            db.SQLExecute(s.sql, s.params);
            if (db.Error()) {
                db.RollbackFailed();
                return false;
            }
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

} // namespace corvella
