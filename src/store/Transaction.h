#pragma once
// Statements that must take effect together.
#include "store/Database.h"

#include <QVariantList>
#include <functional>
#include <utility>
#include <vector>

namespace corvella {

struct Statement {
    QString sql;
    QVariantList params = {};
};

// Runs work inside one write transaction that takes the write lock at its start (BEGIN
// IMMEDIATE): what work reads cannot change under it before its writes are committed, as
// no other connection, of this program or of another one on the same file, writes in
// between. work returns false when the database refuses one of its writes; then nothing of
// it takes effect (rolled back, the database keeping the refusal for its reason). A failure
// that work raises rolls back as well and goes on to the caller. True once committed.
bool InWriteTransaction(Database& db, const std::function<bool()>& work);

// Runs the statements in one transaction and commits: all of them take effect, or, at the
// first one the database rejects, none (the transaction is rolled back, and the database
// keeps the refusal for its reason). True on success.
bool ExecuteAll(Database& db, const std::vector<Statement>& statements);

} // namespace corvella
