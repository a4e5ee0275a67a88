#pragma once
// The store's schema as this program knows it: where the store lives, its tables and
// columns, and the statements the export runs on it. The sample-store tool and the test
// fixtures build their stores from the same text, so what they make is what the program
// reads.

#include <array>
#include <string_view>

namespace store::schema {

// The default location, as messages and help name it.
inline constexpr std::string_view kDefaultLocation =
    "~/Library/Application Support/Kestrion/Pastello/Pastello.pl5";
// The same location below the user's Library folder, one name per component.
inline constexpr std::array<std::string_view, 4> kLocationInLibrary = {
    "Application Support", "Kestrion", "Pastello", "Pastello.pl5"};

// The tables, as the store's owner makes them. Projects (ZPROJECT) hold clippings
// (ZTRANSACTION), which hold one ZPASTEBOARD row per flavor; Z_PK is every row's key.
inline constexpr const char kCreateTables[] = R"sql(
CREATE TABLE ZPASTEBOARD ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZTRANSACTION INTEGER, ZCONTENTSTYPE VARCHAR, ZCONTENTS BLOB );
CREATE TABLE ZPROJECT ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZNAME VARCHAR );
CREATE TABLE ZTRANSACTION ( Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER, ZPROJECT INTEGER, ZDATE TIMESTAMP, ZTHUMBNAILTYPE VARCHAR, ZNAME VARCHAR, ZAPPLICATION VARCHAR, ZTHUMBNAILDATA BLOB );
CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER);
CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB);
CREATE TABLE Z_MODELCACHE (Z_CONTENT BLOB);
)sql";
// The index of clippings by project, which every store has.
inline constexpr const char kCreateProjectIndex[] =
    "CREATE INDEX ZTRANSACTION_ZPROJECT_INDEX ON ZTRANSACTION (ZPROJECT)";
// The index of flavors by clipping, which some stores lack.
inline constexpr const char kCreateFlavorIndex[] =
    "CREATE INDEX ZPASTEBOARD_ZTRANSACTION_INDEX ON ZPASTEBOARD (ZTRANSACTION)";

// The columns that an export reads, table by table: a store that lacks one cannot be
// exported. Every other table and column of a store is left alone.
struct ColumnRead {
    std::string_view table;
    std::string_view column;
};
inline constexpr std::array<ColumnRead, 9> kColumnsRead = {{
    {"ZPROJECT", "Z_PK"},
    {"ZPROJECT", "ZNAME"},
    {"ZTRANSACTION", "Z_PK"},
    {"ZTRANSACTION", "ZPROJECT"},
    {"ZTRANSACTION", "ZNAME"},
    {"ZTRANSACTION", "ZAPPLICATION"},
    {"ZPASTEBOARD", "ZTRANSACTION"},
    {"ZPASTEBOARD", "ZCONTENTSTYPE"},
    {"ZPASTEBOARD", "ZCONTENTS"},
}};

// The statements of an export; a `?` takes a bound Z_PK.
inline constexpr std::string_view kSelectProjects = "SELECT * FROM ZPROJECT";
inline constexpr std::string_view kSelectClippingsOfProject =
    "SELECT * FROM ZTRANSACTION WHERE ZPROJECT=?";
inline constexpr std::string_view kSelectFlavorsOfClipping =
    "SELECT * FROM ZPASTEBOARD WHERE ZTRANSACTION=?";
// What an export writes: the projects, the clippings whose project is a row of ZPROJECT,
// and their flavor rows and bytes (a text value's in UTF-8), found in the tables themselves,
// as the export finds them (store/RowsByKey.h), never through an index. A blob's size is
// read from its row's header, not from the blob.
inline constexpr std::string_view kMeasureExport =
    "WITH clippings AS (SELECT Z_PK FROM ZTRANSACTION NOT INDEXED "
    "WHERE ZPROJECT IN (SELECT Z_PK FROM ZPROJECT)) "
    "SELECT (SELECT count(*) FROM ZPROJECT) AS projects, "
    "(SELECT count(*) FROM clippings) AS clippings, count(*) AS flavors, "
    "coalesce(sum(CASE typeof(ZCONTENTS) WHEN 'text' THEN length(CAST(ZCONTENTS AS BLOB)) "
    "ELSE length(ZCONTENTS) END), 0) AS bytes "
    "FROM ZPASTEBOARD NOT INDEXED WHERE ZTRANSACTION IN clippings";

}  // namespace store::schema
