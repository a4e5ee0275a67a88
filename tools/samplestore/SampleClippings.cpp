/*
 * Builds made-up clippings and project names for a sample store, drawing every choice from the
 * caller's Random so that one seed always yields the same clippings. MakeClipping picks a kind by
 * weight with PickKind and builds a Text in UTF-8, RTF and MacRoman forms at once. It then fills
 * the Clipping's flavors for that kind, passing pictures to Picture through AddImage and file
 * references to FileURL. MakeBigClipping makes one oversized text or TIFF flavor of an exact byte
 * count. The order of the calls on Random is part of the result: moving any draw changes every
 * later clipping of the same seed.
 */
#include "samplestore/SampleClippings.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "samplestore/SampleImages.h"

namespace samplestore {
namespace {

// clang-format off
constexpr const char* kProjectNames[] = {
    "Inbox", "Work", "Recipes", "Code: snippets", "Travel/2019",
    "Caf\xC3\xA9", "Ideas", "Quotes", "Shopping", "Research",
};

// Every entry is plain ASCII, so MakeBigClipping can cut its text at any byte without splitting a
// character.
constexpr const char* kPlainWords[] = {
    "the", "quick", "brown", "fox", "meeting", "agenda", "notes", "budget", "draft",
    "review", "invoice", "address", "phone", "call", "tomorrow", "project", "deadline",
    "coffee", "recipe", "flour", "sugar", "butter", "minutes", "server", "deploy", "error",
    "log", "function", "return", "value", "and/or", "10:30", "https://example.com",
    "path/to/file", "TODO:", "#42", "50%", "\"quoted\"",
};

// A word beyond ASCII in the three forms a clipping can hold it: UTF-8, RTF (code page
// 1252 escapes, Unicode escapes beyond it) and MacRoman ("?" where it has no character).
struct SpecialWord {
    const char* utf8;
    const char* rtf;
    const char* macRoman;
};
// MakeText appends all three forms of a row together, so each row must keep its three forms in
// step.
constexpr SpecialWord kSpecialWords[] = {
    {"caf\xC3\xA9", "caf\\'e9", "caf\x8E"},
    {"na\xC3\xAFve", "na\\'efve", "na\x95ve"},
    {"Gr\xC3\xBC\xC3\x9F" "e", "Gr\\'fc\\'df" "e", "Gr\x9F\xA7" "e"},
    {"Z\xC3\xBCrich", "Z\\'fcrich", "Z\x9Frich"},
    {"\xE2\x82\xAC" "5", "\\u8364?5", "\xDB" "5"},
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\\u26085?\\u26412?\\u35486?", "???"},
    {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?", "?"},
};
// clang-format on

constexpr const char* kTextApplications[] = {"TextEdit", "Mail", "Notes", "Terminal", "Safari"};
constexpr const char* kImageApplications[] = {"Preview", "Safari", "Photos"};
constexpr const char* kImageNames[] = {"Image", "Screen shot", "Photo"};

constexpr std::string_view kTIFFSignature("II*\0\x08\0\0\0", 8);
// A 'styl' record: one run from the start, 16 high, ascent 12, font 0, plain, 12 point, black.
constexpr std::string_view kStyleRun(
    "\0\x01"
    "\0\0\0\0"
    "\0\x10"
    "\0\x0C"
    "\0\0"
    "\0\0"
    "\0\x0C"
    "\0\0\0\0\0\0",
    22);

constexpr const char* kUTF8Text = "public.utf8-plain-text";

enum class Kind { Text, RTF, TIFF, PNG, FileURL, Legacy, Empty };

// Walks the weights in Kind order, subtracting each one until the roll falls below a weight. With
// text 2, rtf 1 and the rest 0, a roll of 2 passes Text (2 - 2 = 0) and stops at RTF because 0 <
// 1. The roll is never below 0, so a zero weight is always passed over and its kind never chosen.
Kind PickKind(Random& random, const FlavorMix& mix) {
    const int weights[] = {mix.text,    mix.rtf,    mix.tiff, mix.png,
                           mix.fileURL, mix.legacy, mix.empty};
    uint64_t roll = random.Below(static_cast<uint64_t>(mix.Total()));
    int kind = 0;
    while (roll >= static_cast<uint64_t>(weights[kind])) roll -= weights[kind++];
    return static_cast<Kind>(kind);
}

// The same text in the three forms, and a short title taken from its first words.
struct Text {
    std::string utf8, rtf, macRoman, title;

    void Add(const char* utf8Form, const char* rtfForm, const char* macRomanForm) {
        utf8 += utf8Form;
        rtf += rtfForm;
        macRoman += macRomanForm;
    }
};

Text MakeText(Random& random) {
    Text text;
    // One text in twenty is long, with 20 to 60 sentences; the rest have 1 to 4.
    const size_t sentences = random.OneIn(20) ? random.Between(20, 60) : random.Between(1, 4);
    // The break is chosen once per text, so a text's UTF-8 form never mixes "\r\n" and "\n".
    const char* lineBreak = random.OneIn(10) ? "\r\n" : "\n";
    for (size_t s = 0; s < sentences; ++s) {
        if (s > 0) {
            if (random.OneIn(3))
                text.Add(lineBreak, "\\par\n", "\r");
            else
                text.Add(" ", " ", " ");
        }
        const size_t words = random.Between(3, 12);
        for (size_t w = 0; w < words; ++w) {
            if (w > 0) text.Add(" ", " ", " ");
            if (random.OneIn(8)) {
                const SpecialWord& word = random.Pick(kSpecialWords);
                text.Add(word.utf8, word.rtf, word.macRoman);
            } else {
                const char* word = random.Pick(kPlainWords);
                text.Add(word, word, word);
            }
            // The title is copied after each of the first five words of the first sentence, so it
            // holds at most five words and no closing period; a 3-word first sentence gives a
            // 3-word title.
            if (s == 0 && w < 5) text.title = text.utf8;
        }
        text.Add(".", ".", ".");
    }
    return text;
}

// Wraps the RTF form in a complete document with a one-font table, setting font 0 at 24
// half-points.
std::string RTFDocument(const Text& text) {
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\n\\f0\\fs24 " +
           text.rtf + "}";
}

// Returns exactly `size` bytes, the signature followed by noise; `size` must be at least the
// signature's length, which Validate's 16-byte minimum for big flavors guarantees.
std::string Image(Random& random, std::string_view signature, size_t size) {
    std::string image(signature);
    random.AppendNoise(image, size - signature.size());
    return image;
}

// Only &, < and > are replaced, which is enough for text inside an element; quotes pass through
// unchanged.
std::string XMLEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// A property list holding an array with one path, as NSFilenamesPboardType carries it.
std::string FilenamesPropertyList(const SampleFile& file) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\">\n<array>\n\t<string>" +
           XMLEscaped(file.path.string()) + "</string>\n</array>\n</plist>\n";
}

// Overwrites the name and application that MakeClipping set from the text, and adds a 256-byte PNG
// thumbnail. Each Picture call takes one number from `random`, so drawing a picture does not shift
// later draws.
void AddImage(Clipping& clipping, Random& random, const Options& options, const char* type,
              PictureFormat format) {
    const size_t size = random.Between(options.imageBytesMin, options.imageBytesMax);
    clipping.name = random.Pick(kImageNames);
    clipping.application = random.Pick(kImageApplications);
    clipping.flavors.push_back({type, Picture(random, format, size)});
    clipping.thumbnailType = "public.png";
    clipping.thumbnail = Picture(random, PictureFormat::PNG, 256);
}

}  // namespace

// Cycles through the name table and, from the second round on, appends the round number: with ten
// names, index 3 gives "Code: snippets" and index 12 gives "Recipes 2".
std::string ProjectName(int index) {
    const int count = static_cast<int>(std::size(kProjectNames));
    std::string name = kProjectNames[index % count];
    if (index >= count) name += " " + std::to_string(index / count + 1);
    return name;
}

Clipping MakeClipping(Random& random, const Options& options,
                      const std::vector<SampleFile>& files) {
    // The kind, the text and the file are drawn for every clipping whatever its kind, so the
    // number of draws before the switch is always the same.
    const Kind kind = PickKind(random, options.mix);
    const Text text = MakeText(random);
    // `files` must not be empty, because Below needs a bound above 0.
    const SampleFile& file = files[random.Below(files.size())];
    const std::string path = file.path.string();

    Clipping clipping;
    clipping.name = text.title;
    clipping.application = random.Pick(kTextApplications);
    switch (kind) {
        case Kind::Text: clipping.flavors = {{kUTF8Text, text.utf8}}; break;
        case Kind::RTF:
            clipping.flavors = {{"public.rtf", RTFDocument(text)}, {kUTF8Text, text.utf8}};
            break;
        case Kind::TIFF:
            AddImage(clipping, random, options, "public.tiff", PictureFormat::TIFF);
            break;
        case Kind::PNG:
            AddImage(clipping, random, options, "public.png", PictureFormat::PNG);
            break;
        case Kind::FileURL:
            clipping.name = file.path.filename().string();
            clipping.application = "Finder";
            // One URL in five names the host "localhost", so both URL forms occur in a store.
            clipping.flavors = {{"public.file-url", FileURL(file, random.OneIn(5))},
                                {kUTF8Text, path}};
            break;
        case Kind::Legacy:
            // Each of the five older pasteboard forms is equally likely; the last one is a TIFF
            // image.
            switch (random.Below(5)) {
                case 0: clipping.flavors = {{"NSStringPboardType", text.utf8}}; break;
                case 1:
                    clipping.flavors = {
                        {"CorePasteboardFlavorType 0x54455854", text.macRoman},
                        {"CorePasteboardFlavorType 0x7374796C", std::string(kStyleRun)}};
                    break;
                case 2:
                    clipping.flavors = {{"NSRTFPboardType", RTFDocument(text)},
                                        {"NSStringPboardType", text.utf8}};
                    break;
                case 3:
                    clipping.name = file.path.filename().string();
                    clipping.application = "Finder";
                    clipping.flavors = {{"NSFilenamesPboardType", FilenamesPropertyList(file)},
                                        {"NSStringPboardType", path}};
                    break;
                default:
                    AddImage(clipping, random, options, "NSTIFFPboardType", PictureFormat::TIFF);
            }
            break;
        case Kind::Empty:
            // One flavor has contents, one is stored as NULL and one is an empty string, so a
            // reader meets all three cases in one clipping.
            clipping.flavors = {
                {kUTF8Text, text.utf8}, {"public.rtf", std::nullopt}, {"public.html", ""}};
            break;
    }
    // One clipping in forty loses its name, which the store then writes as NULL.
    if (random.OneIn(40)) clipping.name.reset();
    return clipping;
}

Clipping MakeBigClipping(Random& random, const BigFlavor& big) {
    Clipping clipping;
    if (big.kind == BigFlavor::Kind::TIFF) {
        clipping.name = "Large image";
        clipping.application = "Preview";
        clipping.flavors = {{"public.tiff", Image(random, kTIFFSignature, big.bytes)}};
        return clipping;
    }
    // Appends words until the text reaches at least `big.bytes`, then cuts it to exactly that
    // size. The last word and its separator overshoot by at most 20 bytes, inside the 64 reserved,
    // so the buffer is not reallocated.
    std::string text;
    text.reserve(big.bytes + 64);
    while (text.size() < big.bytes) {
        text += random.Pick(kPlainWords);
        text += random.OneIn(12) ? '\n' : ' ';
    }
    text.resize(big.bytes);
    clipping.name = "Large text";
    clipping.application = "TextEdit";
    clipping.flavors = {{kUTF8Text, std::move(text)}};
    return clipping;
}

}  // namespace samplestore
