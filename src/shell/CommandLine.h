#pragma once
// The command line: pastello-converter [OPTIONS] [STORE], pastello-converter index FOLDER, or
// pastello-converter copyq [OPTIONS] FOLDER. Parsed with CLI11.

#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

struct CommandLine {
    std::optional<std::string> store;        // STORE: the store file in place of the default one
    std::optional<std::string> output;       // -o, --output FOLDER: export there without asking
    bool quiet = false;                      // -q, --quiet: no progress and no summary
    bool terminal = false;                   // --terminal: the terminal even with a display
    bool index = false;                      // --index: index the export folder after -o
    std::optional<std::string> indexFolder;  // index FOLDER: index an existing export only
    bool copyq = false;                      // --copyq (with -o): import the export into CopyQ
    std::optional<std::string> copyqFolder;  // copyq FOLDER: import that export into CopyQ
    std::string tabPrefix = "Pastello";      // --tab-prefix TEXT: where the CopyQ tabs go
};

// The exit code of a usage error.
inline constexpr int kUsageExitCode = 2;

// The parsed command line, or the exit code of a run that ends here: --help and --version
// write to `out` and give 0; a usage error writes one line and a hint to `err` and gives 2.
std::variant<CommandLine, int> ParseCommandLine(int argc, const char* const* argv,
                                                std::ostream& out, std::ostream& err);
