#include "archive/WriteIndex.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

#include "archive/ExportFolder.h"
#include "archive/Images.h"
#include "archive/InOrder.h"
#include "archive/IndexFile.h"
#include "archive/IndexListings.h"
#include "archive/IndexPage.h"
#include "platform/framework/FolderItem.h"
#include "platform/framework/OpenFolder.h"
#include "platform/framework/ProcessSignals.h"
#include "platform/framework/RuntimeException.h"

namespace archive {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFilesFolder = "index-files";
constexpr const char* kThumbnailsFolder = "thumbnails";

// The folder `name` in `parent`, made when missing (`made` tells); it must be a folder
// itself, not a link.
fs::path IndexFolder(const fs::path& parent, const char* name, bool& made) {
    const fs::path folder = parent / name;
    std::error_code error;
    made = fs::create_directory(folder, error);
    // Each check names its own failure: a later look at the folder would tell another reason.
    std::string reason;
    if (error)
        reason = error.message();
    else if (const auto status = fs::symlink_status(folder, error); error)
        reason = error.message();
    else if (!fs::is_directory(status))
        reason = "not a folder";
    if (!reason.empty())
        throw framework::IOException("Cannot create folder " + folder.string() + ": " + reason);
    return folder;
}

// Removes the thumbnails of an earlier index ("<n>.png", "<p>-<n>.jpg") that are not
// `kept`, and nothing else.
void RemoveOldThumbnails(const fs::path& folder, const std::set<std::string>& kept) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const auto dot = std::min(name.find('.'), name.size());
        const std::string_view stem = std::string_view(name).substr(0, dot);
        const bool numbered = !stem.empty() &&
                              std::isdigit(static_cast<unsigned char>(stem.front())) &&
                              std::all_of(stem.begin(), stem.end(), [](char c) {
                                  return c == '-' || std::isdigit(static_cast<unsigned char>(c));
                              });
        const std::string_view extension = std::string_view(name).substr(dot);
        std::error_code removeError;
        if (numbered && (extension == ".png" || extension == ".jpg") && !kept.count(name))
            fs::remove(it->path(), removeError);
    }
}

// A clipping as the index needs it: read on a worker thread, written in order.
struct IndexedClipping {
    std::optional<OpenClipping> folder;  // nothing when the folder could not be read
    bool read = false;                   // text and thumbnail are read
    std::optional<std::string> text;
    std::optional<Thumbnail> thumbnail;
    std::optional<ListedImage> image;  // the size of the image of the thumbnail
};

// A clipping whose files hold more than this is read only when its turn to be written has
// come, so that the clippings read ahead hold little memory.
constexpr std::uint64_t kReadAheadBytes = 1024 * 1024;
// Clippings read ahead of the one being written, at most.
constexpr std::size_t kAhead = 16;

// Its text, and the thumbnail of its first image that decodes.
void ReadContent(IndexedClipping& indexed) {
    const OpenClipping& folder = *indexed.folder;
    indexed.text = folder.PlainText();
    for (const auto& file : folder.Get().files) {
        if (!IsImage(file)) continue;
        auto bytes = folder.Read(file);
        if (!bytes) continue;
        const auto size = ImageSizeOf(*bytes);
        indexed.thumbnail = ThumbnailOf(std::move(*bytes));
        if (!indexed.thumbnail) continue;
        if (size) indexed.image = ListedImage{file.file, *size};
        break;
    }
    indexed.read = true;
}

IndexedClipping ReadClipping(const fs::path& root, const ClippingFolder& folder) {
    IndexedClipping indexed;
    indexed.folder = OpenClipping::Open(root, folder);
    if (!indexed.folder) return indexed;
    std::uint64_t bytes = 0;
    for (const auto& file : indexed.folder->Get().files) bytes += file.bytes;
    if (bytes <= kReadAheadBytes) ReadContent(indexed);
    return indexed;
}

// Reading is most of the work (folders, files, decoding images): it runs on a thread per
// processor, at most a few, the listing thread among them.
unsigned ReadingWorkers() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u) - 1; }

// What ends a project's indexing when the writer is dropped meanwhile.
struct Stopped {};

// The nice value of the threads that index meanwhile: the lowest priority.
constexpr int kNiceMeanwhile = 19;

}  // namespace

// The projects are indexed one at a time, by the thread that indexes meanwhile or, once it
// has ended, by the one that finishes; only the queue between the two is shared.
class IndexWriter::Work {
public:
    explicit Work(fs::path folder) : mFolder(std::move(folder)) {}
    ~Work() {
        EndThread(true);
        if (!mFinished) RemoveWhatWasWritten();
    }

    void IndexMeanwhile(std::string projectFolder) {
        const std::lock_guard lock(mMutex);
        if (!mThread.joinable()) {
            const framework::StopSignalsBlocked blocked;
            mThread = std::thread([this] {
                // The work meanwhile gives way to the export, which it would otherwise slow
                // by more than it gains: the nice value is the thread's own on Linux, and the
                // threads it starts take it. Once the export has ended, nothing of this
                // program competes with it any more.
                ::setpriority(PRIO_PROCESS, 0, kNiceMeanwhile);
                IndexQueued();
            });
        }
        mQueue.push_back(std::move(projectFolder));
        mQueued.notify_one();
    }

    void IndexOnly(std::vector<std::string> projectFolders) {
        mOnly.emplace(projectFolders.begin(), projectFolders.end());
    }

    IndexSummary Finish(IndexObserver& observer) {
        EndThread(false);
        if (mError) std::rethrow_exception(mError);
        // Listed before anything is made: a folder that holds no export gets nothing.
        IndexSummary summary;
        auto projects = ProjectFolderNames(mFolder, summary.skipped);
        if (mOnly)
            summary.leftOut = std::erase_if(
                projects, [&](const std::string& name) { return !mOnly->count(name); });
        Prepare();
        // The projects still to index are listed first, so that the progress has its total.
        std::map<std::string, ListedProject> pending;
        Progress progress{observer};
        for (const auto& name : projects) {
            if (mProjects.count(name)) continue;
            ListedProject& listed = pending[name];
            listed.folders = ProjectClippingFolders(mRoot, name, listed.skipped);
            progress.total += listed.folders.size();
        }
        std::vector<const ProjectListing*> listings;
        std::set<std::string> thumbnails;
        for (const auto& name : projects) {
            if (const auto it = pending.find(name); it != pending.end()) {
                try {
                    IndexProject(name, std::move(it->second), &progress);
                } catch (const Stopped&) {
                    summary.stopped = true;
                    return summary;
                }
            }
            const ProjectIndex& project = mProjects.at(name);
            listings.push_back(&project.listing);
            summary.clippings += project.listing.Clippings();
            summary.skipped += project.skipped;
            summary.thumbnails += project.thumbnails.size();
            thumbnails.insert(project.thumbnails.begin(), project.thumbnails.end());
        }
        WriteIndexFile(*mRootFolder, "index.html", IndexPage());
        mParts->Join(listings, summary.skipped, *mRootFolder, *mFilesFolder);
        RemoveOldThumbnails(mThumbnailsPath, thumbnails);
        mFinished = true;
        return summary;
    }

private:
    struct ListedProject {
        std::vector<ClippingFolder> folders;
        std::size_t skipped = 0;
    };
    // Finish's observer, with the count of clipping folders it indexes itself.
    struct Progress {
        IndexObserver& observer;
        std::size_t total = 0;
        std::size_t done = 0;
    };

    struct ProjectIndex {
        ProjectListing listing;
        std::size_t skipped = 0;
        std::vector<std::string> thumbnails;  // the names of its thumbnails
    };

    // The thread that indexes meanwhile: one queued project after another, until told to
    // end. After a failure it indexes no more; Finish raises it.
    void IndexQueued() {
        std::unique_lock lock(mMutex);
        for (;;) {
            mQueued.wait(lock, [&] { return !mQueue.empty() || mEnding; });
            if (mQueue.empty() || mError) return;
            const std::string project = std::move(mQueue.front());
            mQueue.pop_front();
            lock.unlock();
            std::exception_ptr error;
            try {
                IndexProject(project);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            mError = error;
        }
    }

    // Ends the thread that indexes meanwhile, once it has indexed what is queued or, with
    // `stop`, at once.
    void EndThread(bool stop) {
        {
            const std::lock_guard lock(mMutex);
            mEnding = true;
            if (stop) {
                mQueue.clear();
                mStopping = true;
            }
            mQueued.notify_one();
        }
        if (mThread.joinable()) mThread.join();
    }

    // The index's folders and parts, made before the first project is indexed. The folder
    // as named may be a link the user made; below it, no link is ever followed.
    void Prepare() {
        if (mParts) return;
        std::error_code error;
        mRoot = fs::canonical(mFolder, error);
        if (error) throw framework::IOException(mFolder.string() + ": " + error.message());
        mRootFolder.emplace(framework::FolderItem(mRoot.string()));
        const fs::path files = IndexFolder(mRoot, kFilesFolder, mMadeFilesFolder);
        mThumbnailsPath = IndexFolder(files, kThumbnailsFolder, mMadeThumbnailsFolder);
        mFilesFolder.emplace(framework::FolderItem(files.string()));
        mThumbnailsFolder.emplace(framework::FolderItem(mThumbnailsPath.string()));
        mParts.emplace(files);
    }

    // An index that was not finished (stopped, or failed) takes away the thumbnails it wrote,
    // and the folders it made for them when they are left empty.
    void RemoveWhatWasWritten() {
        if (!mParts) return;
        for (const std::string& name : mWritten) mThumbnailsFolder->RemoveFile(name);
        std::error_code error;
        if (mMadeThumbnailsFolder) fs::remove(mThumbnailsPath, error);
        if (mMadeFilesFolder) fs::remove(mThumbnailsPath.parent_path(), error);
    }

    // Lists the project folder `name`'s clippings, once; its thumbnails are numbered
    // "<p>-<n>" by the order in which projects are indexed.
    void IndexProject(const std::string& name) {
        Prepare();
        if (mProjects.count(name)) return;
        ListedProject listed;
        listed.folders = ProjectClippingFolders(mRoot, name, listed.skipped);
        IndexProject(name, std::move(listed), nullptr);
    }

    // The same for the clipping folders `clippings`, telling `progress` when there is one.
    void IndexProject(const std::string& name, ListedProject clippings, Progress* progress) {
        const std::string prefix = std::to_string(mProjects.size()) + "-";
        ProjectIndex project;
        project.skipped = clippings.skipped;
        const auto& folders = clippings.folders;
        ListingParts::Project listing(*mParts);
        std::size_t listed = 0;
        ProduceInOrder<IndexedClipping>(
            folders.size(), ReadingWorkers(), kAhead,
            [&](std::size_t item) { return ReadClipping(mRoot, folders[item]); },
            [&](IndexedClipping&& indexed) {
                if (mStopping || (progress && progress->observer.StopRequested())) throw Stopped();
                if (progress) progress->observer.Indexed(++progress->done, progress->total);
                if (!indexed.folder) {
                    ++project.skipped;
                    return;
                }
                if (!indexed.read) ReadContent(indexed);
                std::optional<std::string> thumbnail;
                if (indexed.thumbnail) {
                    const std::string file =
                        prefix + std::to_string(listed) + "." + indexed.thumbnail->extension;
                    mWritten.push_back(file);
                    WriteIndexFile(*mThumbnailsFolder, file, indexed.thumbnail->bytes);
                    project.thumbnails.push_back(file);
                    thumbnail = std::string(kFilesFolder) + "/" + kThumbnailsFolder + "/" + file;
                }
                listing.Add(indexed.folder->Get(), indexed.text, thumbnail, indexed.image);
                ++listed;
            });
        project.listing = listing.End();
        mProjects.emplace(name, std::move(project));
    }

    const fs::path mFolder;
    fs::path mRoot;  // mFolder resolved
    std::optional<framework::OpenFolder> mRootFolder, mFilesFolder, mThumbnailsFolder;
    fs::path mThumbnailsPath;
    bool mMadeFilesFolder = false, mMadeThumbnailsFolder = false;
    std::optional<ListingParts> mParts;
    std::map<std::string, ProjectIndex> mProjects;  // by project folder name
    std::vector<std::string> mWritten;              // the thumbnails written, by name
    bool mFinished = false;
    std::optional<std::set<std::string>> mOnly;  // the project folders to index; none: all

    std::mutex mMutex;
    std::condition_variable mQueued;
    std::deque<std::string> mQueue;  // project folders to index meanwhile
    bool mEnding = false;
    std::atomic<bool> mStopping{false};
    std::exception_ptr mError;  // what ended the indexing meanwhile
    std::thread mThread;
};

IndexWriter::IndexWriter(const fs::path& folder) : mWork(std::make_unique<Work>(folder)) {}
IndexWriter::~IndexWriter() = default;

void IndexWriter::IndexMeanwhile(std::string projectFolder) {
    mWork->IndexMeanwhile(std::move(projectFolder));
}

void IndexWriter::IndexOnly(std::vector<std::string> projectFolders) {
    mWork->IndexOnly(std::move(projectFolders));
}

IndexSummary IndexWriter::Finish() {
    IndexObserver unwatched;
    return Finish(unwatched);
}

IndexSummary IndexWriter::Finish(IndexObserver& observer) { return mWork->Finish(observer); }

IndexSummary WriteIndex(const fs::path& root) { return IndexWriter(root).Finish(); }

}  // namespace archive
