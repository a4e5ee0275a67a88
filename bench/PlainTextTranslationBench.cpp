// Plain-text translation speed: an item holding one plain-text flavor of a few megabytes,
// read back through the pasteboard server as each translation the item lists. Each round
// writes the item again, so that the listing's check of the source counts too. Bytes
// processed are the source's bytes; the goal is at least 100 MB/s for every script, source
// and target.

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/framework/TextEncoding.h"
#include "platform/pasteboard/PasteboardServer.h"

namespace {

using framework::TextEncoding;

constexpr std::size_t kSourceBytes = 4 << 20;

// A line of each script, repeated to about kSourceBytes of UTF-8, with CRLF breaks.
struct Script {
    const char* name;
    std::string_view line;
};
constexpr std::array<Script, 4> kScripts = {{
    {"ASCII", "The quick brown fox jumps over the lazy dog.\r\n"},
    {"Latin",
     "Voix ambigu\xC3\xAB d'un c\xC5\x93ur qui, au z\xC3\xA9phyr, pr\xC3\xA9"
     "f\xC3\xA8re les jattes de kiwis.\r\n"},
    {"CJK",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87\xE7\xAB\xA0\xE3\x81"
     "\xA8\xE4\xB8\xAD\xE6\x96\x87\xE7\x9A\x84\xE5\x8F\xA5\xE5\xAD\x90\r\n"},
    {"Emoji",
     "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89\xF0\x9F\x90\xB1\xF0\x9F\x8C\x8D\xF0\x9F\x9A"
     "\x80\xF0\x9F\x8D\x95\r\n"},
}};

struct PlainType {
    const char* name;
    const char* uti;
    const TextEncoding& (*encoding)();
};
const std::array<PlainType, 4> kTypes = {{
    {"UTF8", "public.utf8-plain-text", &TextEncoding::UTF8},
    {"UTF16", "public.utf16-plain-text", &TextEncoding::UTF16LE},
    {"UTF16External", "public.utf16-external-plain-text", &TextEncoding::UTF16LE},
    {"MacRoman", "com.apple.traditional-mac-plain-text", &TextEncoding::MacRoman},
}};

// The script's text in the source type's bytes, as a client would write them.
std::shared_ptr<const std::string> SourceText(const Script& script, const PlainType& source) {
    std::string utf8;
    while (utf8.size() < kSourceBytes) utf8 += script.line;
    auto bytes = framework::ConvertEncoding(utf8, TextEncoding::UTF8(), source.encoding(), '?');
    if (!bytes) throw std::runtime_error("the sample text does not convert");
    if (std::string_view(source.name) == "UTF16External") bytes->insert(0, "\xFF\xFE");
    return std::make_shared<const std::string>(std::move(*bytes));
}

void Translate(benchmark::State& state, const Script& script, const PlainType& source,
               const PlainType& target) {
    const auto text = SourceText(script, source);
    const auto client = pbserver::Client::ConnectUnique();
    for (auto _ : state) {
        client->Clear();
        client->PutFlavor(1, source.uti, text, 0);
        pbserver::Bytes translated;
        if (client->FlavorData(1, target.uti, translated) != 0) {
            state.SkipWithError("no translation");
            break;
        }
        benchmark::DoNotOptimize(translated->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}

// Every script from every source type to every other type: Script/Source/Target.
const bool kRegistered = [] {
    for (const Script& script : kScripts) {
        for (const PlainType& source : kTypes) {
            // MacRoman holds none of these scripts but ASCII and accented Latin.
            if (&source == &kTypes[3] && std::string_view(script.name) != "ASCII" &&
                std::string_view(script.name) != "Latin") {
                continue;
            }
            for (const PlainType& target : kTypes) {
                if (&source == &target) continue;
                const std::string name =
                    std::string(script.name) + "/" + source.name + "/" + target.name;
                benchmark::RegisterBenchmark(name.c_str(), Translate, script, source, target)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
