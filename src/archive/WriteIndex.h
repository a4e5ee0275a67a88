#pragma once
// The index of an export folder, written into that folder beside its projects:
//
//   clippings.jsonl               one JSON object per clipping and line, in project and
//                                 number order
//   clippings.csv                 the same clippings as RFC 4180 CSV with a header row
//   index.html                    the page that browses and searches them (IndexPage.h)
//   index-files/clippings-<k>.js  window.pastelloIndex<k> = {"clippings":[...],
//                                 "fileKinds":[...],"skipped":K}; for the page, every other
//                                 clipping (k = 1, 2) as a row (WriteIndex.cpp, PageHalf)
//   index-files/texts-<k>.js      window.pastelloTexts<k> = [...]; their whole texts
//   index-files/thumbnails/<n>.png  a thumbnail of clipping n (0-based) with an image flavor
//                                 (<n>.jpg when it is a JPEG)
//
// Each object has "project", "number", "name", "application", "date", "folder", "files"
// (objects with "file", "uti", "type", "encoding", "bytes"), "text" and "thumbnail"; null
// where there is nothing. Paths are relative to the folder, with "/" between components.
// Everything but the folder's own index is only read, and nothing is written outside it.
// Clipping folders are read (and images decoded) on a few threads, a bounded number of
// clippings ahead of the one being written; a clipping whose files are large is read only
// when its turn comes, so that memory holds at most one of them.

#include <cstddef>
#include <filesystem>

namespace archive {

struct IndexSummary {
    std::size_t clippings = 0;
    std::size_t skipped = 0;     // clipping folders that could not be read
    std::size_t thumbnails = 0;  // image clippings whose image decoded
};

// Writes (or rewrites) the index of the export folder `root`. Raises framework::IOException,
// naming the path and the reason, when `root` holds no export or a file cannot be written;
// a file of the index that was not written whole is removed.
IndexSummary WriteIndex(const std::filesystem::path& root);

}  // namespace archive
