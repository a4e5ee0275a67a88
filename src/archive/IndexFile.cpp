/*
 * IndexFile gathers appended bytes in a buffer and writes them to a stream it creates in an open
 * folder. Finish flushes, closes and marks the file to be kept. Destroying an unfinished IndexFile
 * drops the stream and removes the file. Guarded turns each write or close failure into an
 * IOException naming the path.
 */
#include "archive/IndexFile.h"

#include "platform/framework/RuntimeException.h"

namespace archive {
namespace {

// Large enough that a write call costs little beside the bytes it writes.
constexpr std::size_t kBufferBytes = 256 * 1024;

}  // namespace

IndexFile::IndexFile(const framework::OpenFolder& folder, std::string name)
    : mFolder(folder),
      mName(std::move(name)),
      mPath(folder.Item().Child(mName)->NativePath()),
      mStream(folder.CreateBinaryFile(mName)),
      mRemovedOnSignal(std::make_unique<framework::RemovedOnSignal>(mPath)) {}

IndexFile::~IndexFile() {
    if (mFinished) return;
    mStream = nullptr;
    mFolder.RemoveFile(mName);
}

template <class Operation>
void IndexFile::Guarded(const Operation& operation) {
    try {
        operation();
    } catch (const framework::RuntimeException& error) {
        throw framework::IOException("Cannot write " + mPath + ": " + error.Message());
    }
}

void IndexFile::Append(std::string_view bytes) {
    // Flushing first keeps the bytes in order. With 200 KiB buffered, a 100 KiB append flushes,
    // then is buffered; any piece of kBufferBytes or more is written directly.
    if (mBuffer.size() + bytes.size() > kBufferBytes) Flush();
    if (bytes.size() >= kBufferBytes)
        Write(bytes);
    else
        mBuffer += bytes;
}

void IndexFile::Finish() {
    Flush();
    Guarded([&] { mStream->Close(); });
    // Set only after Close succeeds, so a failed close still leaves the destructor to remove the
    // file.
    mFinished = true;
}

void IndexFile::Flush() {
    Write(mBuffer);
    mBuffer.clear();
}

void IndexFile::Write(std::string_view bytes) {
    Guarded([&] { mStream->Write(bytes); });
}

void WriteIndexFile(const framework::OpenFolder& folder, std::string name, std::string_view bytes) {
    IndexFile file(folder, std::move(name));
    file.Append(bytes);
    file.Finish();
}

}  // namespace archive
