#include "platform/framework/TerminalProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace framework {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// "\r" then erase to the end of the line (ECMA-48 EL), understood by every terminal in use.
const std::string kWipe = "\r\033[K";

std::size_t Columns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// `text` with control characters made "?", cut to `width` - 1 characters (a character in the
// last column makes some terminals wrap). Characters are counted as code points; wide ones
// are rare in a progress line and at worst cut the line a little late.
std::string Fitted(const std::string& text, std::size_t width) {
    std::string line;
    std::size_t characters = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (!IsContinuationByte(c) && ++characters >= width) break;
        line += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    return line;
}

}  // namespace

TerminalProgressLine::TerminalProgressLine(int fd) : mFd(fd), mTerminal(::isatty(fd) == 1) {}

bool TerminalProgressLine::Due() const {
    return mTerminal &&
           (!mDrawn || std::chrono::steady_clock::now() - mLastDraw >= kRedrawInterval);
}

void TerminalProgressLine::Show(const std::string& text) {
    if (!Due()) return;
    Write(kWipe + Fitted(text, Columns(mFd)));
    mDrawn = true;
    mLastDraw = std::chrono::steady_clock::now();
}

void TerminalProgressLine::Clear() {
    if (!mDrawn) return;
    Write(kWipe);
    mDrawn = false;
}

// Progress is a courtesy: a terminal that went away must not fail the work, so write
// errors are dropped.
void TerminalProgressLine::Write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(mFd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

}  // namespace framework
