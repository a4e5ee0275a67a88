#pragma once
// One line of progress on a terminal, redrawn in place.
//
// It draws only when its file descriptor is a terminal: into a pipe or a file it writes
// nothing, so that logs and scripts see only the program's real output. A redraw comes at
// most every 100 ms; calls in between cost a clock read. Control characters in the text
// become "?", so that names from a store cannot move the cursor or change the terminal, and
// the text is cut to fit the terminal's width, so that the line never wraps and can be
// redrawn with a carriage return. Clear wipes the line before other output is written.

#include <chrono>
#include <string>

namespace framework {

class TerminalProgressLine {
public:
    explicit TerminalProgressLine(int fd);
    ~TerminalProgressLine() { Clear(); }
    TerminalProgressLine(const TerminalProgressLine&) = delete;
    TerminalProgressLine& operator=(const TerminalProgressLine&) = delete;

    // Whether the line is due for a redraw; callers skip making the text when it is not.
    bool Due() const;
    void Show(const std::string& text);
    // Wipes the line, if one is drawn, and leaves the cursor at its start.
    void Clear();

private:
    void Write(const std::string& bytes);

    int mFd;
    bool mTerminal;
    bool mDrawn = false;
    std::chrono::steady_clock::time_point mLastDraw;
};

}  // namespace framework
