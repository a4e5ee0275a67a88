#pragma once
// A store key (a Z_PK column) as the whole number that selects the rows of its project or
// clipping. The number is bound to the statement, so nothing read from the store becomes
// statement text, and every 64-bit key selects exactly its rows.
//
// Keys are stored as integers. A real or a text that holds exactly a whole number within the
// 64-bit range stands for that number too. Anything else (NULL, a fraction, other text, a
// blob) is a damaged store and raises TypeMismatchException: selecting nothing would drop
// the rows that belong to the key without a word.

#include <cstdint>

#include "platform/framework/Database.h"

std::int64_t StoreKey(const framework::DatabaseField& key);
