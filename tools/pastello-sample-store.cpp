// pastello-sample-store: writes a sample clipping store; see Usage below.

#include <algorithm>
#include <charconv>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "samplestore/SampleStore.h"

namespace {

using samplestore::FlavorMix;
using samplestore::Options;

// Links each --mix kind name to its FlavorMix weight member. Both the usage text and ParseMix walk
// this table, so a kind listed here is both accepted and shown, in this order.
constexpr struct {
    const char* name;
    int FlavorMix::*weight;
} kMixKinds[] = {
    {"text", &FlavorMix::text},   {"rtf", &FlavorMix::rtf},      {"tiff", &FlavorMix::tiff},
    {"png", &FlavorMix::png},     {"file", &FlavorMix::fileURL}, {"legacy", &FlavorMix::legacy},
    {"empty", &FlavorMix::empty},
};

// Joins the kinds as name=weight, separated by commas. A mix with text 2 and the rest 0 gives
// "text=2,rtf=0,tiff=0,png=0,file=0,legacy=0,empty=0".
std::string MixText(const FlavorMix& mix) {
    std::string text;
    for (const auto& kind : kMixKinds)
        text += (text.empty() ? "" : ",") + std::string(kind.name) + "=" +
                std::to_string(mix.*kind.weight);
    return text;
}

// Each default shown is read from a default-constructed Options, so the text follows whatever the
// defaults are.
void PrintUsage(std::ostream& out) {
    const Options defaults;
    out << "Usage: pastello-sample-store [options] STORE\n"
           "Writes a sample clipping store at STORE (replacing that file), and the files\n"
           "that its file URLs name.\n\n"
           "  --projects N            number of projects ("
        << defaults.projects
        << ")\n"
           "  --clippings N           number of clippings ("
        << defaults.clippings
        << ")\n"
           "  --mix KIND=W,...        relative weights of the kinds of clipping; kinds not\n"
           "                          named get 0. Kinds: text, rtf, tiff, png, file, legacy,\n"
           "                          empty ("
        << MixText(defaults.mix)
        << ")\n"
           "  --image-bytes MIN[-MAX] image sizes in bytes ("
        << defaults.imageBytesMin << "-" << defaults.imageBytesMax
        << ")\n"
           "  --seed N                seed of the generator; a seed gives the same store ("
        << defaults.seed
        << ")\n"
           "  --files-folder DIR      where the files for file URLs are made\n"
           "                          (\"Sample Files\" next to STORE)\n"
           "  --no-pasteboard-index   leave out the index on ZPASTEBOARD.ZTRANSACTION\n"
           "  --big-flavor KIND=BYTES add one clipping more whose one flavor has BYTES bytes:\n"
           "                          tiff (an image) or text (ASCII plain text)\n"
           "  --help                  show this text\n";
}

// Thrown for any bad command line; main prints the message and the usage, then exits with 2.
struct UsageError {
    std::string message;
};

// The whole text must be the number: a parse failure, trailing characters or a negative value all
// throw. "12x" stops at 'x' and is refused, "" fails outright, and "-3" parses as an int but is
// refused as below zero.
template <class Number>
Number ParseNumber(std::string_view text, std::string_view option) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        throw UsageError{std::string(option) + " takes a whole number, not \"" + std::string(text) +
                         "\""};
    return value;
}

FlavorMix ParseMix(std::string_view text) {
    // Starts from all zeros, so kinds the option does not name get 0 instead of their defaults.
    FlavorMix mix{0, 0, 0, 0, 0, 0, 0};
    while (!text.empty()) {
        // Takes the text up to the next comma; with no comma left, find gives npos and substr
        // takes the rest.
        const std::string_view item = text.substr(0, text.find(','));
        // Drops the item and its comma. min keeps the last item from overrunning: "text=3" is 6
        // long, so only 6 characters are removed, not 7.
        text.remove_prefix(std::min(text.size(), item.size() + 1));
        const size_t equals = item.find('=');
        const std::string_view name = item.substr(0, equals);
        bool known = false;
        for (const auto& kind : kMixKinds) {
            // An item without '=' matches no kind, so a bare "text" is refused. If a kind is
            // repeated, its last weight wins.
            if (name == kind.name && equals != std::string_view::npos) {
                mix.*kind.weight = ParseNumber<int>(item.substr(equals + 1), "--mix");
                known = true;
            }
        }
        if (!known)
            throw UsageError{"--mix takes KIND=WEIGHT items, not \"" + std::string(item) + "\""};
    }
    return mix;
}

samplestore::BigFlavor ParseBigFlavor(std::string_view text) {
    const size_t equals = text.find('=');
    const std::string_view kind = text.substr(0, equals);
    // The kind must be exactly tiff or text, followed by '='.
    if (equals == std::string_view::npos || (kind != "tiff" && kind != "text"))
        throw UsageError{"--big-flavor takes tiff=BYTES or text=BYTES, not \"" + std::string(text) +
                         "\""};
    return {
        kind == "tiff" ? samplestore::BigFlavor::Kind::TIFF : samplestore::BigFlavor::Kind::Text,
        ParseNumber<size_t>(text.substr(equals + 1), "--big-flavor")};
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string storePath;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string_view option = argv[i];
            // Takes the next argument as this option's value and moves i past it; at the end of
            // argv it throws instead.
            auto value = [&]() -> std::string_view {
                if (i + 1 >= argc) throw UsageError{std::string(option) + " needs a value"};
                return argv[++i];
            };
            // Prints to standard output and exits 0 at once; later arguments are not read.
            if (option == "--help") {
                PrintUsage(std::cout);
                return 0;
            } else if (option == "--projects") {
                options.projects = ParseNumber<int>(value(), option);
            } else if (option == "--clippings") {
                options.clippings = ParseNumber<int>(value(), option);
            } else if (option == "--mix") {
                options.mix = ParseMix(value());
            } else if (option == "--image-bytes") {
                // Without a dash, MIN also serves as MAX: "500" gives 500 to 500, and "100-2000"
                // gives 100 and 2000.
                const std::string_view sizes = value();
                const size_t dash = sizes.find('-');
                options.imageBytesMin = ParseNumber<size_t>(sizes.substr(0, dash), option);
                options.imageBytesMax = dash == std::string_view::npos
                                            ? options.imageBytesMin
                                            : ParseNumber<size_t>(sizes.substr(dash + 1), option);
            } else if (option == "--seed") {
                options.seed = ParseNumber<uint64_t>(value(), option);
            } else if (option == "--files-folder") {
                options.filesFolder = std::string(value());
            } else if (option == "--no-pasteboard-index") {
                options.pasteboardIndex = false;
            } else if (option == "--big-flavor") {
                options.bigFlavor = ParseBigFlavor(value());
            } else if (option.starts_with("-") || !storePath.empty()) {
                throw UsageError{"unexpected argument \"" + std::string(option) + "\""};
            } else {
                storePath = option;
            }
        }
        if (storePath.empty()) throw UsageError{"no STORE given"};
    } catch (const UsageError& error) {
        std::cerr << "pastello-sample-store: " << error.message << "\n\n";
        PrintUsage(std::cerr);
        return 2;
    }

    // Errors from writing the store exit with 1, kept apart from usage errors, which exit with 2.
    try {
        const samplestore::Summary summary = samplestore::WriteSampleStore(storePath, options);
        std::cout << "Wrote " << summary.projects << " projects, " << summary.clippings
                  << " clippings and " << summary.flavors << " flavors (" << summary.contentBytes
                  << " bytes of contents) to " << storePath << "\nSample files are in "
                  << summary.filesFolder.string() << "\n";
    } catch (const std::exception& error) {
        std::cerr << "pastello-sample-store: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
