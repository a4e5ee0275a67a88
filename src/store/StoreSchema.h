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
// The clippings that an export writes: those whose project is a row of ZPROJECT, counted
// in the table itself, as the export finds them (store/RowsByKey.h), never in an index.
inline constexpr std::string_view kCountClippingsInProjects =
    "SELECT count(*) AS total FROM ZTRANSACTION NOT INDEXED "
    "WHERE ZPROJECT IN (SELECT Z_PK FROM ZPROJECT)";

}  // namespace store::schema
