/*
 * Builds a temporary test store and a framework database connection to the same file. It gives
 * tests one clipping's row with chosen columns, and reads whole files as bytes.
 */
#include "WriterFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace writertest {

// folder is declared before store, so the store file's folder exists first; db connects only after
// the store has made the file.
StoreFixture::StoreFixture() : store(folder.Path() + "/store.sqlite") {
    store.Execute("PRAGMA synchronous=OFF");  // a throwaway store needs no flushing
    db = framework::Ref<framework::SQLiteDatabase>::Make();
    db->DatabaseFile = folder.Item()->Child("store.sqlite");
    EXPECT_TRUE(db->Connect());
}

framework::Ref<framework::RecordSet> StoreFixture::Row(long long key,
                                                       std::string_view columns) const {
    return db->SQLSelect("SELECT " + std::string(columns) +
                         " FROM ZTRANSACTION WHERE Z_PK=" + std::to_string(key));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened records a test failure but still returns, giving an empty
    // string.
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace writertest
