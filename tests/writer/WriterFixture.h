#pragma once
// The writer's tests read clippings the way the program does: from a small store (the
// shared TestStore) through the framework's database class.

#include <string>
#include <string_view>

#include "platform/framework/Database.h"
#include "support/TempFolder.h"
#include "support/TestStore.h"

namespace writertest {

// A store in a folder of its own, and a read-only connection to it.
struct StoreFixture {
    StoreFixture();

    testing_support::TempFolder folder;
    testing_support::TestStore store;
    framework::Ref<framework::SQLiteDatabase> db;

    // A cursor standing on the clipping's row, with the given columns.
    framework::Ref<framework::RecordSet> Row(long long key, std::string_view columns = "*") const;
};

std::string ReadFile(const std::string& path);

}  // namespace writertest
