#pragma once
// The files that list the clippings: clippings.jsonl, clippings.csv and the page's two halves
// of rows and texts (WriteIndex.h). They are made in two steps, so that a project can be
// listed as soon as it has been read, whatever the order in which projects come: each
// project's clippings go into scratch parts, one for each file, and the parts are then
// joined in project order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/ExportFolder.h"
#include "archive/Images.h"
#include "archive/PartFile.h"
#include "platform/framework/OpenFolder.h"

namespace archive {

// Where one project's clippings lie in the parts.
struct ProjectListing {
    struct Range {
        std::uint64_t offset = 0, bytes = 0;
    };
    // clippings.jsonl and clippings.csv.
    std::array<Range, 2> ranges;
    // Each clipping as the page gets it: its row and its text, placed by its date.
    struct PageClipping {
        std::string date;
        Range row, text;
    };
    std::vector<PageClipping> page;
    std::string name;  // the project's name as a JSON string

    std::size_t Clippings() const { return page.size(); }
};

// An image file of a clipping whose size is known, for the page's label of it.
struct ListedImage {
    std::string file;  // its name in the clipping folder
    ImageSize size;
};

class ListingParts {
public:
    // Scratch parts in `folder`, a folder of the index's own. Raises framework::IOException.
    explicit ListingParts(const std::filesystem::path& folder);

    // Lists one project's clippings in their order. One project is listed at a time.
    class Project {
    public:
        explicit Project(ListingParts& parts);
        void Add(const Clipping& clipping, const std::optional<std::string>& text,
                 const std::optional<std::string>& thumbnail,
                 const std::optional<ListedImage>& image);
        ProjectListing End();

    private:
        ListingParts& mParts;
        std::array<std::uint64_t, 2> mStarts;
        ProjectListing mListing;
    };

    // Writes the listing files of the projects in `projects`, in that order: clippings.jsonl
    // and clippings.csv into `root`, the page's pieces into `files`; "skipped" tells the
    // page of the clipping folders that could not be read. Raises framework::IOException.
    void Join(const std::vector<const ProjectListing*>& projects, std::size_t skipped,
              const framework::OpenFolder& root, const framework::OpenFolder& files);

private:
    // The position of the file's kind in the page's "fileKinds", listed there when new.
    std::size_t KindOf(std::string_view rest, const ClippingFile& file);

    std::array<PartFile, 4> mParts;
    std::unordered_map<std::string, std::size_t> mKinds;  // a kind's fields -> its position
    std::string mKindList;                                // the kinds' JSON, in order
    std::string mAscii;                                   // reused for what is appended
};

}  // namespace archive
