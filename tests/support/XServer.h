#pragma once
// A virtual X server of the test's own: Xvfb on a display no other server uses, in a session
// of its own, ended with the object. Where it does not start, Failure says why.

#include <optional>
#include <string>

#include "support/SessionProcess.h"

namespace testing_support {

class XServer {
public:
    // Xvfb's own output is appended to `log`, or dropped when it is empty.
    explicit XServer(const std::string& log = {});

    bool Ready() const { return mFailure.empty(); }
    const std::string& Failure() const { return mFailure; }
    // ":N", for DISPLAY.
    const std::string& Name() const { return mName; }

private:
    std::string mName;
    std::string mFailure;
    std::optional<SessionProcess> mServer;
};

}  // namespace testing_support
