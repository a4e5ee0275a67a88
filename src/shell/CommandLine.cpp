/*
 * Parses the program's arguments with CLI11 into a CommandLine, or into the exit code of a run
 * that ends at parsing. Options bind either straight into CommandLine fields or into local strings
 * that are copied into its optionals only when given, so an absent option stays empty rather than
 * holding an empty string. The index and copyq subcommands each exclude the store, -o and their
 * own after-export flag, while --index and --copyq need -o. Help, version and parse errors are
 * caught and turned into exit codes, and the one rule CLI11 is not told, that --tab-prefix needs
 * an import, is checked after parsing.
 */
#include "shell/CommandLine.h"

#include <CLI/CLI.hpp>
#include <ostream>

#include "copyq/TabPlan.h"
#include "platform/framework/ApplicationInfo.h"
#include "store/StoreSchema.h"

namespace {

// The name shown in the usage line, in the version output and at the start of every error message.
const char* const kProgram = "pastello-converter";

// After the usage line and the options, as the program's own description.
std::string Footer() {
    // The default store location is spliced in from the schema, so the help text always matches
    // it.
    return "Converts the clipping history of a Pastello store into one .snipset folder per "
           "project\n"
           "and one .snipping folder per clipping. Without -o it asks for the destination folder,\n"
           "in a window when a display is available, else in the terminal.\n"
           "\n"
           "The index of an export folder lists every clipping with its project, name,\n"
           "application, date, files and text: clippings.jsonl, clippings.csv, and index.html,\n"
           "a page to browse and search them offline. --index writes it after an export with\n"
           "-o; 'pastello-converter index FOLDER' writes (or rewrites) it for an existing\n"
           "export folder, without a store.\n"
           "\n"
           "STORE is the store file to read (default:\n" +
           std::string(store::schema::kDefaultLocation) +
           ").\n"
           "\n"
           "\"copyq FOLDER\" imports an export (and --copyq the one just made) into the CopyQ\n"
           "that is running: one tab \"PREFIX/<project>\" per project, one item per clipping,\n"
           "with every flavor. It raises CopyQ's maxitems when a project needs it, replaces\n"
           "the tabs of an earlier import, and checks that CopyQ keeps every item.\n"
           "\n"
           "Exit status with -o: 0 success, 1 store missing or unopenable, folder not made or\n"
           "export failed, 2 usage error, 130 export stopped by Ctrl+C.\n"
           "The index (index, --index) and the import (copyq, --copyq) fail with 1: no export in\n"
           "the folder, a file that cannot be written, CopyQ missing, not running or keeping\n"
           "fewer items than were written; 130 when stopped by Ctrl+C.\n"
           "Without -o failures are shown instead: 0 after a finished or failed export, a missing\n"
           "store or a cancelled chooser, 130 after the export was stopped (Cancel, closing the\n"
           "window, Ctrl+C), 1 after an unexpected internal error.";
}

}  // namespace

std::variant<CommandLine, int> ParseCommandLine(int argc, const char* const* argv,
                                                std::ostream& out, std::ostream& err) {
    CommandLine line;
    std::string store, output;
    // The description is left empty because the footer carries the program's description after the
    // options.
    CLI::App app("", kProgram);
    app.footer(Footer());
    const auto storeOption =
        app.add_option("STORE", store, "The store file to convert")->type_name("");
    const auto outputOption =
        app.add_option("-o,--output", output,
                       "Export into FOLDER without asking, creating it if missing")
            ->type_name("FOLDER");
    // needs makes --index without -o a parse error, which ends the run with kUsageExitCode.
    const auto indexOption =
        app.add_flag("--index", line.index,
                     "After the export, write the index of FOLDER (clippings.jsonl, clippings.csv, "
                     "index.html)")
            ->needs(outputOption);
    app.add_flag("-q,--quiet", line.quiet, "No progress and no summary");
    app.add_flag("--terminal", line.terminal,
                 "Talk in the terminal even when a display is available");
    const auto copyqOption =
        app.add_flag("--copyq", line.copyq,
                     "After the export, import it into the CopyQ that is running, one tab per "
                     "project")
            ->needs(outputOption);
    const auto prefixOption =
        app.add_option("--tab-prefix", line.tabPrefix,
                       "Put the CopyQ tabs below TEXT (default: Pastello); an import replaces "
                       "the tabs below it")
            ->type_name("TEXT")
            ->check(CLI::Validator(
                [](const std::string& text) {
                    // CLI11 takes an empty string as acceptance and any other string as the error
                    // it reports, so a rejected prefix ends the run as a usage error.
                    return copyq::UsablePrefix(text)
                               ? std::string()
                               : "TEXT must not be empty, begin or end with \"/\", or hold \"//\"";
                },
                "", "prefix"));
    // Bound to a local so that line.copyqFolder is set only when the copyq subcommand itself was
    // parsed.
    std::string copyqFolder;
    const auto copyqCommand = app.add_subcommand(
        "copyq", "Import the export in FOLDER into the CopyQ that is running, one tab per project");
    // The subcommand declares only FOLDER, so the options it accepts through fallthrough are
    // listed in its footer by hand.
    copyqCommand->footer(
        "Makes one CopyQ tab \"PREFIX/<project>\" per project (\"PREFIX/<project> (2)\" and on\n"
        "when a project holds more than a tab may keep) with one item per clipping in the\n"
        "export's order, raising CopyQ's maxitems when a project needs it (never lowering\n"
        "it). An import replaces the tabs below PREFIX; no other tab is touched.\n"
        "\n"
        "  -q,--quiet                  No progress and no summary\n"
        "  --tab-prefix TEXT           PREFIX (default: Pastello)\n"
        "\n"
        "Exit status: 0 imported, 1 CopyQ missing or not running, FOLDER missing or holding no\n"
        "export, or CopyQ not keeping every item, 2 usage error, 130 stopped by Ctrl+C.");
    copyqCommand->add_option("FOLDER", copyqFolder, "The export folder")->required()->type_name("");
    // The copyq command reads an export folder only: no store, no export. -q and
    // --tab-prefix may follow its name.
    copyqCommand->excludes(storeOption)->excludes(outputOption)->excludes(copyqOption);
    // Options the subcommand does not know are passed on to the main app, which binds them into
    // the same CommandLine.
    copyqCommand->fallthrough();
    app.set_version_flag("-V,--version",
                         std::string(kProgram) + " " + framework::ApplicationShortVersion(),
                         "Print the version and exit");
    std::string indexFolder;
    const auto indexCommand = app.add_subcommand(
        "index", "Write the index of an existing export FOLDER, without a store");
    indexCommand->footer(
        "Writes clippings.jsonl, clippings.csv, index.html and the folder index-files into\n"
        "FOLDER, an export folder, replacing an earlier index there. Reads nothing else.\n"
        "\n"
        "Exit status: 0 written, 1 FOLDER missing or holding no export, or a file that cannot\n"
        "be written, 2 usage error.");
    indexCommand->add_option("FOLDER", indexFolder, "The export folder")->required()->type_name("");
    // The index command declares its own -q, bound to the same field, since it has no fallthrough.
    indexCommand->add_flag("-q,--quiet", line.quiet, "No summary");
    // The index command reads an export folder only: no store, no export.
    indexCommand->excludes(storeOption)->excludes(outputOption)->excludes(indexOption);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Shows the help of whichever subcommand was reached, and otherwise the help of the whole
        // program.
        out << (indexCommand->parsed()   ? indexCommand->help()
                : copyqCommand->parsed() ? copyqCommand->help()
                                         : app.help());
        return 0;
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << "\n";
        return 0;
    } catch (const CLI::ParseError& error) {
        err << kProgram << ": " << error.what() << "\n"
            << "Try '" << kProgram << " --help' for more information.\n";
        return kUsageExitCode;
    }
    // count tells a given option from one left at its default, so an explicit empty -o "" still
    // sets output.
    if (storeOption->count()) line.store = store;
    if (outputOption->count()) line.output = output;
    if (indexCommand->parsed()) line.indexFolder = indexFolder;
    if (copyqCommand->parsed()) line.copyqFolder = copyqFolder;
    // Checked after parsing because the rule spans a flag and a subcommand: "--tab-prefix X" alone
    // gives kUsageExitCode, while "copyq F --tab-prefix X" passes.
    if (prefixOption->count() && !line.copyq && !line.copyqFolder) {
        err << kProgram << ": --tab-prefix needs --copyq or the copyq command\n"
            << "Try '" << kProgram << " --help' for more information.\n";
        return kUsageExitCode;
    }
    return line;
}
