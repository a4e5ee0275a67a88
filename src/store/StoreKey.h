#pragma once
// A store key (a Z_PK column) as the whole number that selects the rows of its project or
// clipping. The number is bound to the statement, so nothing read from the store becomes
// statement text, and every 64-bit key selects exactly its rows.
//
// Keys are read by their value, whether or not the column is the table's row id. They are
// stored as integers; a real or a text that holds exactly a whole number within the 64-bit
// range stands for that number too. Anything else (NULL, a fraction, other text, a blob) is
// a damaged store and raises StoreKeyException: selecting nothing would drop the rows that
// belong to the key without a word.

#include <cstdint>
#include <string_view>

#include "platform/framework/Database.h"
#include "platform/framework/RuntimeException.h"

// Its message is for the user: it names the table whose key is damaged and what it holds.
class StoreKeyException : public framework::RuntimeException {
public:
    using RuntimeException::RuntimeException;
    std::string FullTypeName() const override { return "StoreKeyException"; }
};

// The key `key` of a row of `table` (a name of this program, for the message).
std::int64_t StoreKey(const framework::DatabaseField& key, std::string_view table);
