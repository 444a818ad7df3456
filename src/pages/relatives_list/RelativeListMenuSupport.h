#pragma once

// What the Relatives list's menu commands share among their files: the database calls
// whose failure ends the running command (the frame catches it and reports it as the
// menu's database error).

#include "app/Database.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace RelativeListCommands {

// A query whose failure ends the running command.
QueryResult queryOrThrow(const QString& sql, const QVariantList& params = {});

// Runs the work in one transaction (a savepoint inside an open one). A failure rolls the
// work back and then ends the command like queryOrThrow.
void inOneTransactionOrThrow(const std::function<DbError(Database&)>& work);

} // namespace RelativeListCommands
