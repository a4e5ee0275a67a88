#pragma once
// Sample stores: SQLite files shaped like the clipping store the converter reads, filled
// with made-up projects and clippings, for tests, benchmarks and trying the program.
//
// The store has the bookkeeping tables of a Core Data store (Z_PRIMARYKEY, Z_METADATA,
// Z_MODELCACHE) and three entity tables, each with Z_PK, Z_ENT and Z_OPT:
//   ZPROJECT      ZNAME
//   ZTRANSACTION  ZPROJECT, ZDATE (seconds since 2001), ZTHUMBNAILTYPE, ZNAME,
//                 ZAPPLICATION, ZTHUMBNAILDATA
//   ZPASTEBOARD   ZTRANSACTION, ZCONTENTSTYPE, ZCONTENTS
// and an index on each foreign key column: ZTRANSACTION_ZPROJECT_INDEX and (unless left out)
// ZPASTEBOARD_ZTRANSACTION_INDEX.
//
// Everything comes from one seeded generator: the same options give the same store, byte
// for byte, as long as the files folder is the same (file URLs hold its path).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace samplestore {

// How often each kind of clipping appears, as relative weights; 0 leaves a kind out.
struct FlavorMix {
    int text = 40;     // "public.utf8-plain-text": UTF-8 text, some of it beyond ASCII
    int rtf = 12;      // "public.rtf" with the same text as "public.utf8-plain-text"
    int tiff = 6;      // "public.tiff" image
    int png = 8;       // "public.png" image alone
    int fileURL = 12;  // "public.file-url" to a sample file, with its path as plain text
    int legacy = 16;   // legacy type names: NSStringPboardType, NSRTFPboardType,
                       // NSFilenamesPboardType, "CorePasteboardFlavorType 0x..." names
    int empty = 6;     // text next to flavors whose contents are empty or NULL

    int Total() const { return text + rtf + tiff + png + fileURL + legacy + empty; }
};

// A clipping with one flavor of a chosen size, for measuring how a large flavor is handled.
struct BigFlavor {
    enum class Kind {
        TIFF,  // "public.tiff": the TIFF signature, then noise
        Text,  // "public.utf8-plain-text": ASCII words and line breaks, one byte a character
    };
    Kind kind = Kind::TIFF;
    size_t bytes = 0;
};

struct Options {
    int projects = 8;
    int clippings = 400;
    FlavorMix mix;
    // Image flavors get a size between these, in bytes (both included): a real picture of
    // the flavor's format (samplestore/SampleImages.h), filled up with noise after its end.
    // A size too small for any picture gets the smallest picture, longer than asked.
    size_t imageBytesMin = 2 * 1024;
    size_t imageBytesMax = 48 * 1024;
    uint64_t seed = 1;
    bool pasteboardIndex = true;
    // One clipping more, after the others (which stay as they are without it).
    std::optional<BigFlavor> bigFlavor;
    // Where the files that file URLs name are made; empty means "Sample Files" next to the
    // store. The folder is created when missing; the tool writes only its own sample
    // files in it.
    std::filesystem::path filesFolder;
};

struct Summary {
    int projects = 0;
    int clippings = 0;  // with the big flavor's clipping
    int flavors = 0;
    uint64_t contentBytes = 0;  // the sum of ZCONTENTS sizes
    std::filesystem::path filesFolder;
};

// Writes a sample store at `storePath`, replacing a file of that name, and the sample
// files. Raises std::invalid_argument for options out of range and std::runtime_error
// when a file or the database cannot be written.
Summary WriteSampleStore(const std::filesystem::path& storePath, const Options& options);

}  // namespace samplestore
