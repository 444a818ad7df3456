#pragma once

#include <QString>

// One provider: a company or tool whose exports are imported; it heads the Import menu.
class Providers
{
public:
    Providers(const QString& name, bool noDelete) : Name(name), NoDelete(noDelete) {}

    // Makes sure the provider has its row; with rewrite an existing row of the name gets
    // the record's values again. False after a failure, which is reported.
    bool AddToDatabase(bool rewrite);

    QString Name;
    qint64 Id = -1;
    bool NoDelete = false;
};
