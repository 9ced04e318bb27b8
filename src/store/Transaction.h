#pragma once
// Statements that must take effect together.
#include "store/Database.h"

#include <QVariantList>
#include <utility>
#include <vector>

namespace corvella {

struct Statement {
    QString sql;
    QVariantList params = {};
};

// Runs the statements in one transaction and commits: all of them take effect, or, at the
// first one the database rejects, none (the transaction is rolled back, and the database
// keeps the refusal for its reason). True on success.
bool ExecuteAll(Database& db, const std::vector<Statement>& statements);

} // namespace corvella
