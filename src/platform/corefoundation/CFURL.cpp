#include "platform/corefoundation/CFURL.h"

#include <unistd.h>

#include <optional>
#include <string>

#include "platform/corefoundation/CFRuntime.h"
#include "platform/corefoundation/CFStringConvenience.h"
#include "platform/framework/Text.h"

namespace {

// The parts of a URL's text, as written (RFC 3986); an absent part is nullopt.
struct URLParts {
    std::optional<std::string> scheme;
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // Adds the delimiters back only for parts that are present, so an empty query that is present
    // still gives "?": for example, "a?" parses to query "" and prints again as "a?".
    std::string Text() const {
        std::string text;
        if (scheme) text += *scheme + ":";
        if (authority) text += "//" + *authority;
        text += path;
        if (query) text += "?" + *query;
        if (fragment) text += "#" + *fragment;
        return text;
    }
};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsUnreserved(char c) {
    return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Only URL characters and complete escapes.
bool IsWellFormed(std::string_view text) {
    // Any other byte fails, including a space, a lone "%" and every byte of non-ASCII UTF-8 text.
    static const std::string_view kReserved = ":/?#[]@!$&'()*+,;=";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // An escape needs two hex digits after the "%": "%41" at the very end passes, but "%4"
            // fails.
            if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) {
                return false;
            }
            i += 2;
        } else if (!IsUnreserved(c) && kReserved.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

URLParts Parse(std::string_view text) {
    URLParts parts;
    // The fragment is cut at the first "#" before the query is looked for, so a "?" after "#"
    // stays in the fragment.
    if (const auto hash = text.find('#'); hash != std::string_view::npos) {
        parts.fragment = std::string(text.substr(hash + 1));
        text = text.substr(0, hash);
    }
    if (const auto question = text.find('?'); question != std::string_view::npos) {
        parts.query = std::string(text.substr(question + 1));
        text = text.substr(0, question);
    }
    // A colon counts as a scheme only if it comes after a leading letter with no "/" before it:
    // "a/b:c" and "1a:b" keep the colon in the path.
    if (const auto colon = text.find(':');
        colon != std::string_view::npos && colon > 0 && IsAlpha(text[0]) &&
        text.substr(0, colon).find('/') == std::string_view::npos) {
        const std::string_view scheme = text.substr(0, colon);
        bool valid = true;
        for (char c : scheme)
            valid = valid && (IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.');
        if (valid) {
            parts.scheme = std::string(scheme);
            text = text.substr(colon + 1);
        }
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const auto slash = text.find('/');
        parts.authority = std::string(text.substr(0, slash));
        // Without a later "/", the authority takes the rest of the text and the path is empty.
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    parts.path = std::string(text);
    return parts;
}

// RFC 3986, 5.2.4.
std::string RemoveDotSegments(std::string input) {
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.erase(0, 3);
        } else if (input.starts_with("./")) {
            input.erase(0, 2);
        } else if (input.starts_with("/./")) {
            input.erase(0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            input = "/" + input.substr(input == "/.." ? 3 : 4);
            const auto last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            const auto next = input.find('/', 1);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

// RFC 3986, 5.2.2.
URLParts Resolve(const URLParts& reference, const URLParts& base) {
    // A reference with its own scheme ignores the base entirely; only its dot segments are
    // removed.
    if (reference.scheme) {
        URLParts target = reference;
        target.path = RemoveDotSegments(reference.path);
        return target;
    }
    URLParts target;
    target.scheme = base.scheme;
    target.fragment = reference.fragment;
    if (reference.authority) {
        target.authority = reference.authority;
        target.path = RemoveDotSegments(reference.path);
        target.query = reference.query;
        return target;
    }
    target.authority = base.authority;
    // An empty path (as in "?x" or "#f") keeps the base path unchanged, and keeps the base query
    // unless the reference brings its own.
    if (reference.path.empty()) {
        target.path = base.path;
        target.query = reference.query ? reference.query : base.query;
        return target;
    }
    if (reference.path.starts_with("/")) {
        target.path = RemoveDotSegments(reference.path);
    } else if (base.authority && base.path.empty()) {
        target.path = RemoveDotSegments("/" + reference.path);
    } else {
        // Merges with the base's directory, meaning everything up to its last "/". For base path
        // "/a/b" and reference "c/../d" this gives "/a/c/../d", which becomes "/a/d".
        const auto slash = base.path.rfind('/');
        const std::string directory =
            slash == std::string::npos ? "" : base.path.substr(0, slash + 1);
        target.path = RemoveDotSegments(directory + reference.path);
    }
    target.query = reference.query;
    return target;
}

// Decodes every escape except those of the characters in `keep`.
std::string Unescape(std::string_view text, std::string_view keep = {}) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            const char c = static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // An escape of a kept character is not decoded: its "%" is copied here and its two
            // digits on the next passes. With keep "&", "a%26b%20c" becomes "a%26b c".
            if (keep.find(c) == std::string_view::npos) {
                result += c;
                i += 2;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

std::string EscapePath(std::string_view path) {
    static const std::string_view kKept = "/!$&'()*+,=:@";
    static const char kDigits[] = "0123456789ABCDEF";
    std::string result;
    for (char c : path) {
        // "%" itself is escaped to "%25", so Unescape returns exactly the original bytes. A space
        // becomes "%20", and the UTF-8 byte 0xC3 becomes "%C3".
        if (IsUnreserved(c) || kKept.find(c) != std::string_view::npos) {
            result += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            result += '%';
            result += kDigits[byte >> 4];
            result += kDigits[byte & 0xF];
        }
    }
    return result;
}

}  // namespace

struct CFURLObject : CFRuntimeObject {
    // The members are initialized in the order they are declared below, and `absolute` reads
    // `base`, so base must stay declared before absolute. A base's own absolute parts are already
    // resolved, so a chain of relative URLs resolves one step at a time.
    CFURLObject(std::string urlText, CFURLRef baseURL)
        : CFRuntimeObject(CFURLGetTypeID()),
          text(std::move(urlText)),
          string(CFStringCreateWithUTF8(text)),
          base(baseURL ? static_cast<CFURLRef>(CFRetain(baseURL)) : nullptr),
          absolute(base ? Resolve(Parse(text), base->absolute) : Parse(text)) {}
    // Gives back the string made in the constructor and the retain taken on the base.
    ~CFURLObject() override {
        CFRelease(string);
        if (base) CFRelease(base);
    }

    bool Equal(const CFRuntimeObject& other) const override {
        const auto& that = static_cast<const CFURLObject&>(other);
        // Bases match when they are the same object or compare equal by CFEqual, which recurses
        // along the base chain. Two URLs with different text are unequal even if they resolve to
        // the same address.
        return text == that.text &&
               (base == that.base || (base && that.base && CFEqual(base, that.base)));
    }
    // Only the text is hashed, so URLs that Equal finds equal always hash alike.
    CFHashCode Hash() const override { return std::hash<std::string>()(text); }
    std::string Describe() const override { return base ? text + " -- " + base->Describe() : text; }

    const std::string text;
    const CFStringRef string;
    const CFURLRef base;
    const URLParts absolute;  // the text resolved against the base
};

namespace {

using cfruntime::Object;

// The path of a file URL on this machine, escapes decoded; nothing for any other URL.
std::optional<std::string> FilePath(const URLParts& parts) {
    // The scheme is compared without regard to case. An absent authority, an empty one or
    // "localhost" all count as this machine.
    if (!parts.scheme || !framework::EqualsIgnoreCase(*parts.scheme, "file")) return std::nullopt;
    if (parts.authority && !parts.authority->empty() &&
        !framework::EqualsIgnoreCase(*parts.authority, "localhost")) {
        return std::nullopt;
    }
    std::string path = Unescape(parts.path);
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    if (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return path;
}

CFURLRef NewFileURL(std::string path, bool isDirectory) {
    if (path.empty()) return nullptr;
    if (!path.starts_with('/')) {
        char folder[4096];
        // A relative path is joined to the current folder. If getcwd fails, for instance because
        // the folder name is longer than the buffer, there is no URL.
        if (::getcwd(folder, sizeof folder) == nullptr) return nullptr;
        path = std::string(folder) + (std::string_view(folder) == "/" ? "" : "/") + path;
    }
    if (isDirectory && !path.ends_with('/')) path += '/';
    return new CFURLObject("file://" + EscapePath(path), nullptr);
}

// "Volume:folder:file" -> "/folder/file"; a leading ":" makes the path relative.
std::string PathFromHFS(std::string_view hfs) {
    const bool relative = hfs.starts_with(':');
    if (relative) hfs.remove_prefix(1);
    std::string path;
    bool first = !relative;
    // The loop runs through start == size, so a trailing ":" yields an empty last component.
    // Traces: "Disk:Users:me" gives "/Users/me", "Disk:Users:" gives "/Users/", "Disk" gives "/",
    // and ":a:b" gives "a/b".
    for (std::size_t start = 0; start <= hfs.size();) {
        auto end = hfs.find(':', start);
        if (end == std::string_view::npos) end = hfs.size();
        std::string component(hfs.substr(start, end - start));
        for (char& c : component) {
            if (c == '/') c = ':';
        }
        if (!first) path += (path.empty() && relative ? "" : "/") + component;
        first = false;
        start = end + 1;
    }
    return path.empty() && !relative ? "/" : path;
}

CFStringRef CopyPart(const std::optional<std::string>& part) {
    // The caller owns the new string; an absent part gives null.
    return part ? CFStringCreateWithUTF8(*part) : nullptr;
}

// The authority's pieces: user information and host with port.
struct Authority {
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::string host;
    std::optional<std::string> port;
};

std::optional<Authority> SplitAuthority(const URLParts& parts) {
    if (!parts.authority) return std::nullopt;
    Authority result;
    std::string_view rest = *parts.authority;
    // The user information ends at the last "@". The user name runs to its first ":", and the
    // password, when present, is everything after that colon.
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
        const std::string_view info = rest.substr(0, at);
        const auto colon = info.find(':');
        result.user = std::string(info.substr(0, colon));
        if (colon != std::string_view::npos) result.password = std::string(info.substr(colon + 1));
        rest = rest.substr(at + 1);
    }
    const auto bracket = rest.rfind(']');
    const auto colon = rest.rfind(':');
    // A colon inside brackets belongs to an IPv6 host, not a port. Example: "u:p@[::1]:8080" gives
    // host "::1" and port "8080". A trailing ":" gives an empty port.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        result.port = std::string(rest.substr(colon + 1));
        rest = rest.substr(0, colon);
    }
    if (rest.starts_with('[') && rest.ends_with(']')) rest = rest.substr(1, rest.size() - 2);
    result.host = std::string(rest);
    return result;
}

}  // namespace

CFTypeID CFURLGetTypeID() {
    // The static local registers the type once, on first call, so the id depends on when a URL is
    // first made.
    static const CFTypeID typeID = CFRuntimeRegisterType("CFURL");
    return typeID;
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef URLString, CFURLRef baseURL) {
    CFRuntimeRequire(URLString, "CFURLCreateWithString");
    std::string text = CFStringToUTF8(URLString);
    // Text with non-ASCII characters fails here, since its UTF-8 bytes are not URL characters.
    if (!IsWellFormed(text)) return nullptr;
    // A URL with a scheme is absolute and needs no base.
    const bool absolute = Parse(text).scheme.has_value();
    // A base passed with absolute text is dropped, so CFURLGetBaseURL then gives null.
    return new CFURLObject(std::move(text), absolute ? nullptr : baseURL);
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory) {
    CFRuntimeRequire(filePath, "CFURLCreateWithFileSystemPath");
    const std::string path = CFStringToUTF8(filePath);
    switch (pathStyle) {
        case kCFURLPOSIXPathStyle: return NewFileURL(path, isDirectory);
        case kCFURLHFSPathStyle:
            // An empty HFS path is rejected here, because PathFromHFS would turn it into "/".
            return path.empty() ? nullptr : NewFileURL(PathFromHFS(path), isDirectory);
        default: return nullptr;
    }
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer,
                                                 CFIndex bufLen, Boolean isDirectory) {
    // A zero or negative length gives null before the buffer is checked, so a null buffer is
    // accepted in that case. A NUL byte inside the buffer is kept and escaped as "%00", and
    // FilePath later refuses such a path.
    if (bufLen <= 0) return nullptr;
    CFRuntimeRequire(buffer, "CFURLCreateFromFileSystemRepresentation");
    return NewFileURL(
        std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(bufLen)),
        isDirectory);
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url,
                                               CFStringRef pathComponent, Boolean isDirectory) {
    // Starts from the resolved parts, so the new URL has no base. EscapePath keeps "/", so a
    // component holding slashes adds several segments.
    URLParts parts = Object(url, "CFURLCreateCopyAppendingPathComponent")->absolute;
    CFRuntimeRequire(pathComponent, "CFURLCreateCopyAppendingPathComponent");
    if (!parts.path.ends_with('/')) parts.path += '/';
    parts.path += EscapePath(CFStringToUTF8(pathComponent));
    if (isDirectory && !parts.path.ends_with('/')) parts.path += '/';
    return new CFURLObject(parts.Text(), nullptr);
}

CFURLRef CFURLCopyAbsoluteURL(CFURLRef relativeURL) {
    const CFURLObject* url = Object(relativeURL, "CFURLCopyAbsoluteURL");
    // A URL without a base is already absolute, so the same object is handed back with one more
    // retain.
    if (url->base == nullptr) return static_cast<CFURLRef>(CFRetain(url));
    return new CFURLObject(url->absolute.Text(), nullptr);
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                         CFIndex maxBufLen) {
    const CFURLObject* object = Object(url, "CFURLGetFileSystemRepresentation");
    CFRuntimeRequire(buffer, "CFURLGetFileSystemRepresentation");
    // Without resolveAgainstBase only the URL's own text is used, so a relative file reference has
    // no path and the call gives false.
    const auto path = FilePath(resolveAgainstBase ? object->absolute : Parse(object->text));
    // Room is needed for the terminating NUL: the path "/tmp" needs a maxBufLen of at least 5.
    if (!path || static_cast<CFIndex>(path->size()) >= maxBufLen) return false;
    path->copy(reinterpret_cast<char*>(buffer), path->size());
    buffer[path->size()] = '\0';
    return true;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef anURL, CFURLPathStyle pathStyle) {
    const auto path = FilePath(Object(anURL, "CFURLCopyFileSystemPath")->absolute);
    return path && pathStyle == kCFURLPOSIXPathStyle ? CFStringCreateWithUTF8(*path) : nullptr;
}

// The string lives as long as the URL; the caller gets no retain.
CFStringRef CFURLGetString(CFURLRef anURL) { return Object(anURL, "CFURLGetString")->string; }

CFURLRef CFURLGetBaseURL(CFURLRef anURL) { return Object(anURL, "CFURLGetBaseURL")->base; }

Boolean CFURLCanBeDecomposed(CFURLRef anURL) {
    const CFURLObject* url = Object(anURL, "CFURLCanBeDecomposed");
    const URLParts own = Parse(url->text);
    // A URL without a scheme takes its answer from its base, walking the chain until a URL with a
    // scheme or with no base.
    if (!own.scheme) return url->base ? CFURLCanBeDecomposed(url->base) : true;
    return own.authority.has_value() || own.path.starts_with('/');
}

CFStringRef CFURLCopyScheme(CFURLRef anURL) {
    return CopyPart(Object(anURL, "CFURLCopyScheme")->absolute.scheme);
}

CFStringRef CFURLCopyNetLocation(CFURLRef anURL) {
    return CopyPart(Object(anURL, "CFURLCopyNetLocation")->absolute.authority);
}

CFStringRef CFURLCopyHostName(CFURLRef anURL) {
    const auto authority = SplitAuthority(Object(anURL, "CFURLCopyHostName")->absolute);
    if (!authority || authority->host.empty()) return nullptr;
    return CFStringCreateWithUTF8(Unescape(authority->host));
}

CFStringRef CFURLCopyUserName(CFURLRef anURL) {
    const auto authority = SplitAuthority(Object(anURL, "CFURLCopyUserName")->absolute);
    if (!authority || !authority->user) return nullptr;
    return CFStringCreateWithUTF8(Unescape(*authority->user));
}

CFStringRef CFURLCopyPassword(CFURLRef anURL) {
    const auto authority = SplitAuthority(Object(anURL, "CFURLCopyPassword")->absolute);
    if (!authority || !authority->password) return nullptr;
    return CFStringCreateWithUTF8(Unescape(*authority->password));
}

CFStringRef CFURLCopyQueryString(CFURLRef anURL, CFStringRef charactersToLeaveEscaped) {
    const auto& query = Object(anURL, "CFURLCopyQueryString")->absolute.query;
    if (!query) return nullptr;
    if (charactersToLeaveEscaped == nullptr) return CFStringCreateWithUTF8(*query);
    return CFStringCreateWithUTF8(Unescape(*query, CFStringToUTF8(charactersToLeaveEscaped)));
}

SInt32 CFURLGetPortNumber(CFURLRef anURL) {
    const auto authority = SplitAuthority(Object(anURL, "CFURLGetPortNumber")->absolute);
    // The limit of five digits keeps std::stoi within int range. Values up to 99999 are still
    // returned, and an empty or non-digit port gives -1.
    if (!authority || !authority->port || authority->port->empty() || authority->port->size() > 5) {
        return -1;
    }
    for (char c : *authority->port) {
        if (!IsDigit(c)) return -1;
    }
    return static_cast<SInt32>(std::stoi(*authority->port));
}
