#pragma once
// What an export tells the one who started it, and how that one stops it. The walk calls
// the observer on its own thread: once before the first project, once as each project
// begins and once after each clipping is complete; it also tells of each project folder
// written whole. It asks whether to stop before each project and each clipping, so
// that a stop never leaves a clipping folder half written and never removes an earlier
// run's project folder that it would not then write again.
//
// A user interface answers from what it has: a terminal from the stop signals, a window
// from its Cancel button (processing its events while it is asked). Reports come as often
// as clippings are written; an observer that draws decides itself how often it redraws.

#include <cstdint>
#include <string>

struct ExportProgress {
    std::int64_t clippingsDone = 0;
    // The clippings that belong to a project of the store, counted before the walk.
    std::int64_t clippingsTotal = 0;
    std::int64_t projectsDone = 0;  // including the project being written
    std::string project;            // the current project's name, as stored
    std::uint64_t filesWritten = 0;
    std::uint64_t bytesWritten = 0;
};

class ExportObserver {
public:
    virtual ~ExportObserver() = default;
    virtual void ExportProgressed(const ExportProgress& progress) = 0;
    // True ends the walk at the point of the call.
    virtual bool StopRequested() = 0;
    // The project folder named `folder` is written whole, and this export leaves it as it
    // is: called before the next project begins, and after the last once all is written.
    virtual void ProjectWritten(const std::string& /*folder*/) {}
};
