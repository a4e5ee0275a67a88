#include "platform/framework/TextEncoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace framework {
namespace {

class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : mHandle(::iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (Valid()) ::iconv_close(mHandle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Valid() const noexcept { return mHandle != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of `input` as it can; returns the errno that stopped it (0 when all
    // of it went through) and advances `input` to the first byte not converted.
    int Convert(std::string_view& input, std::string& output) {
        char buffer[4096];
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        int error = 0;
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = ::iconv(mHandle, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
                error = errno;
                break;
            }
        }
        if (error == 0) {  // flush any shift state
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            ::iconv(mHandle, nullptr, nullptr, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
        }
        input = std::string_view(in, inLeft);
        return error;
    }

private:
    iconv_t mHandle;
};

const char* const kCodePoints = "UTF-32LE";

}  // namespace

const TextEncoding& TextEncoding::UTF8() {
    static const TextEncoding encoding("UTF-8", "UTF-8");
    return encoding;
}
const TextEncoding& TextEncoding::UTF16() {
    static const TextEncoding encoding("UTF-16", "UTF-16");
    return encoding;
}
const TextEncoding& TextEncoding::UTF16BE() {
    static const TextEncoding encoding("UTF-16BE", "UTF-16BE");
    return encoding;
}
const TextEncoding& TextEncoding::UTF16LE() {
    static const TextEncoding encoding("UTF-16LE", "UTF-16LE");
    return encoding;
}
const TextEncoding& TextEncoding::MacRoman() {
    static const TextEncoding encoding("macintosh", "MACINTOSH");
    return encoding;
}
const TextEncoding& TextEncoding::SystemDefault() { return MacRoman(); }

std::optional<std::string> ConvertEncoding(std::string_view bytes, const TextEncoding& from,
                                           const TextEncoding& to,
                                           std::optional<char> replacement) {
    // Decode to code points first, so that a bad source and a character the target cannot
    // hold are told apart. Encoding "UTF-16" writes big-endian without a byte order mark.
    Converter decoder(kCodePoints, from.mIconvName);
    const std::string target = &to == &TextEncoding::UTF16() ? "UTF-16BE" : to.mIconvName;
    Converter encoder(target, kCodePoints);
    if (!decoder.Valid() || !encoder.Valid()) return std::nullopt;

    std::string codePoints;
    if (decoder.Convert(bytes, codePoints) != 0) return std::nullopt;

    std::string result;
    std::string_view pending(codePoints);
    while (encoder.Convert(pending, result) != 0) {
        if (!replacement || pending.size() < 4) return std::nullopt;
        result += *replacement;
        pending.remove_prefix(4);
    }
    return result;
}

std::string SanitizeUTF8(std::string_view bytes) {
    std::string result;
    result.reserve(bytes.size());
    Converter decoder(kCodePoints, "UTF-8");
    Converter encoder("UTF-8", kCodePoints);
    while (!bytes.empty()) {
        std::string codePoints;
        const int error = decoder.Convert(bytes, codePoints);
        std::string_view pending(codePoints);
        encoder.Convert(pending, result);
        if (error == 0) break;
        result += "\xEF\xBF\xBD";  // U+FFFD for the bad byte, then go on after it
        bytes.remove_prefix(1);
    }
    return result;
}

}  // namespace framework
