#pragma once
// The index of an export folder, written into that folder beside its projects:
//
//   clippings.jsonl               one JSON object per clipping and line, in project and
//                                 number order
//   clippings.csv                 the same clippings as RFC 4180 CSV with a header row
//   index.html                    the page that browses and searches them (IndexPage.h)
//   index-files/clippings-<k>.js  pastelloIndex.push('{"piece":k,"rows":[...],"texts":[...]}');
//                                 for the page (JSON in a string), the clippings newest
//                                 first in files of up to half a megabyte (k = 1, 2, ...),
//                                 the first small and saying how many there are
//                                 (IndexListings.cpp)
//   index-files/thumbnails/<p>-<n>.png  a thumbnail of the clipping n (0-based) of the p-th
//                                 project indexed, when it has an image flavor (.jpg when it
//                                 is a JPEG)
//
// Each object has "project", "number", "name", "application", "date", "folder", "files"
// (objects with "file", "uti", "type", "encoding", "bytes"), "text" and "thumbnail"; null
// where there is nothing. Paths are relative to the folder, with "/" between components.
// Everything but the folder's own index is only read, and nothing is written outside it.
//
// A project is indexed as a whole: its clipping folders are read (and images decoded) on a
// few threads, a bounded number of clippings ahead of the one being listed; a clipping whose
// files are large is read only when its turn comes, so that memory holds at most one of them.
// The projects' listings go into scratch parts (IndexListings.h), joined in project order at
// the end. So an export can have each project indexed as soon as it has written it, while it
// writes the next, and the index is then mostly done when the export is.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace archive {

struct IndexSummary {
    std::size_t clippings = 0;
    std::size_t skipped = 0;     // clipping folders that could not be read
    std::size_t thumbnails = 0;  // image clippings whose image decoded
    std::size_t leftOut = 0;     // project folders not indexed (IndexWriter::IndexOnly)
    bool stopped = false;        // the observer stopped it: no file of the index was written
};

// Watches Finish from its calling thread: how far it got, and whether to go on.
class IndexObserver {
public:
    virtual ~IndexObserver() = default;
    // As each clipping folder is taken up: `done` of the `total` that Finish indexes itself
    // (those indexed meanwhile are not counted).
    virtual void Indexed(std::size_t /*done*/, std::size_t /*total*/) {}
    // Asked before each clipping; true stops the index there.
    virtual bool StopRequested() { return false; }
};

// The index of one export folder, being written.
class IndexWriter {
public:
    // For the export folder `folder`. Nothing is read or written before a project is
    // indexed, so an export may still be on its way into the folder.
    explicit IndexWriter(const std::filesystem::path& folder);
    // Stops indexing, when it is still going on. An index that was not finished takes away
    // the thumbnails it wrote, and the folders it made for them when they are left empty.
    ~IndexWriter();
    IndexWriter(const IndexWriter&) = delete;
    IndexWriter& operator=(const IndexWriter&) = delete;

    // Indexes the project folder named `projectFolder` on a thread of its own, at the lowest
    // priority, while the caller goes on: for a project folder that is complete and stays as
    // it is. A failure is raised by Finish.
    void IndexMeanwhile(std::string projectFolder);
    // Has Finish index only the project folders named in `projectFolders` (those an export
    // wrote) and leave out the folder's others, which it counts.
    void IndexOnly(std::vector<std::string> projectFolders);
    // Indexes the project folders not indexed meanwhile, and writes the index's files. Raises
    // framework::IOException, naming the path and the reason, when the folder holds no
    // export or a file cannot be written; a file of the index that was not written whole is
    // removed.
    IndexSummary Finish();
    // The same, told to `observer`. Stopped, it writes none of the index's files, and the
    // writer's end takes away the thumbnails it wrote, as for an index not finished.
    IndexSummary Finish(IndexObserver& observer);

private:
    class Work;
    std::unique_ptr<Work> mWork;
};

// Writes (or rewrites) the index of the export folder `root`, as IndexWriter(root).Finish().
IndexSummary WriteIndex(const std::filesystem::path& root);

}  // namespace archive
