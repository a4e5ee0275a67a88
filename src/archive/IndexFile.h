#pragma once
// One file of the index, written in pieces through a buffer: made in a folder held open (so
// never through a link), and whole or not at all. A file that is not finished, because
// writing failed or the process was stopped by a signal, is removed.

#include <memory>
#include <string>
#include <string_view>

#include "platform/framework/OpenFolder.h"
#include "platform/framework/ProcessSignals.h"
#include "platform/framework/Ref.h"
#include "platform/framework/Streams.h"

namespace archive {

class IndexFile {
public:
    // Creates (or replaces) `name` in `folder`; raises framework::IOException naming it.
    IndexFile(const framework::OpenFolder& folder, std::string name);
    ~IndexFile();
    IndexFile(const IndexFile&) = delete;
    IndexFile& operator=(const IndexFile&) = delete;

    // Raises framework::IOException naming the file when a write fails.
    void Append(std::string_view bytes);
    // Writes what is buffered and closes the file; the file then stays.
    void Finish();

private:
    void Flush();
    void Write(std::string_view bytes);
    // Runs a write or the close; a failure raises IOException naming the file.
    template <class Operation>
    void Guarded(const Operation& operation);

    const framework::OpenFolder& mFolder;
    std::string mName;
    std::string mPath;
    framework::Ref<framework::BinaryStream> mStream;
    std::unique_ptr<framework::RemovedOnSignal> mRemovedOnSignal;
    std::string mBuffer;
    bool mFinished = false;
};

// A whole file at once, as IndexFile writes it.
void WriteIndexFile(const framework::OpenFolder& folder, std::string name, std::string_view bytes);

}  // namespace archive
