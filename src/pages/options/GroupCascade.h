#pragma once

#include <QString>

// The two group changes of the Options page that reach every table holding a group name,
// without widgets. Each runs in one transaction: all of it happens, or nothing, and a
// failure is reported under the tag.
namespace GroupCascade {

// Carries the new name into every segment, narrative and pedigree label of the old one
// (letter case ignored), deletes the first other record that already has the new name
// (renaming onto a group merges the two) and names the group's record newName.
bool Rename(qint64 groupId, const QString& oldName, const QString& newName);

// Empties the group's labels of DNA segments and pedigree rows (letter case ignored),
// deletes its ancestry and map segments (exact name) and its record.
bool Delete(qint64 groupId, const QString& name);

} // namespace GroupCascade
