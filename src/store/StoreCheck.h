#pragma once
// The look at a store that opening it takes, before anything is asked for or made: whether
// the file is an SQLite database with every table and column that the export reads
// (store/StoreSchema.h). Only the schema is read, never a row, so a view that would take long
// to run costs nothing here. A store that cannot be read for another reason (locked by its
// writer beyond the wait, damaged in its rows) is told by what reads it.

#include <string>

#include "platform/framework/Database.h"
#include "platform/framework/FolderItem.h"

namespace store {

// What keeps `file` from being read as a store, in plain words for the user who chose it:
// "This file is not a Pastello store: it is not an SQLite database.", "This SQLite database
// is not a Pastello store: it has no table ZPROJECT.", "The store is locked by another
// program.", ...; empty when nothing does. `db` is connected to the file when `connected`.
std::string StoreProblem(const framework::FolderItem& file, framework::SQLiteDatabase& db,
                         bool connected);

}  // namespace store
