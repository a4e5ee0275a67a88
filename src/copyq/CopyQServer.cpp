/*
 * Drives the CopyQ server through the copyq client. State runs one short script and reads its
 * JSON, SetMaxItems runs one config call, and StartWriting starts the long-lived client of the
 * writing script that a WriteSession feeds. Each Write turns a Writing into a JSON request, writes
 * the data file and then the request file, reads one answer line and checks it. A run that exits
 * nonzero, or an answer that does not parse or lacks a key, becomes an IOException carrying the
 * first line of what CopyQ said.
 */
#include "copyq/CopyQServer.h"

#include <nlohmann/json.hpp>

#include "platform/framework/RuntimeException.h"

namespace copyq {
namespace {

using nlohmann::json;

// Prints one JSON object; the config values are turned to strings so that Number parses the
// maximum, and notesPlugin is true when any plug-in folder entry matches "*itemnotes*".
constexpr const char* kState = R"(
print(JSON.stringify({
    tabs: tab(),
    clipboardTab: String(config("clipboard_tab")),
    maxItems: String(config("maxitems")),
    notesPlugin: new Dir(info("plugins")).entryList(["*itemnotes*"]).length > 0
}));
)";

// Takes the requests one after another, each in the request file, which it removes once read:
// removes the old tabs that exist, makes the new ones by writing to them, appends the items,
// renames tabs, counts tabs and unloads them, and answers each request with one line. Whether
// write(row, items) puts an array's last item on top differs between versions of CopyQ, so two
// marked items, written as one array to each new tab, show it (never to a tab with items: a full
// one would drop its last). It ends on a request to end, when the work folder is gone (the importer
// ended without one), or after two minutes without a request.
constexpr const char* kWriteSession = R"(
var requestPath = str(arguments[1]);
var dataPath = str(arguments[2]);
var folder = str(arguments[3]);

function readAll(path) {
    var file = new File(path);
    if (!file.openReadOnly())
        throw "cannot read " + path;
    var bytes = file.readAll();
    file.close();
    return bytes;
}

function nextRequest() {
    var file = new File(requestPath);
    for (var waited = 0; !file.exists(); waited += 5) {
        if (waited % 1000 == 0 && !new File(folder).exists())
            return {end: true};
        if (waited > 120000)
            throw "no request came for two minutes";
        sleep(5);
    }
    var request = JSON.parse(str(readAll(requestPath)));
    file.remove();
    return request;
}

function answer(request) {
    var existing = tab();
    for (var i = 0; i < request.removed.length; ++i) {
        if (existing.indexOf(request.removed[i]) >= 0)
            removeTab(request.removed[i]);
    }
    var mime = "application/x-pastello-order";
    var first = {};
    first[mime] = "1";
    var second = {};
    second[mime] = "2";
    var reversed = request.reversed;
    var sizes = [];
    for (var i = 0; i < request.made.length; ++i) {
        tab(request.made[i]);
        write(0, [first, second]);
        reversed = str(read(mime, 0)) == "2";
        remove(0, 1);
        sizes.push(size());
    }
    if (request.appended.length > 0) {
        var data = readAll(dataPath);
        for (var t = 0; t < request.appended.length; ++t) {
            tab(request.appended[t].tab);
            var items = [];
            var formats = request.appended[t].items;
            for (var i = 0; i < formats.length; ++i) {
                var item = {};
                for (var j = 0; j < formats[i].length; ++j)
                    item[formats[i][j][0]] = data.mid(formats[i][j][1], formats[i][j][2]);
                items.push(item);
            }
            if (reversed)
                items.reverse();
            if (items.length > 0)
                write(size(), items);
        }
    }
    for (var i = 0; i < request.renamed.length; ++i)
        renameTab(request.renamed[i][0], request.renamed[i][1]);
    existing = tab();
    var counts = [];
    for (var i = 0; i < request.counted.length; ++i) {
        if (existing.indexOf(request.counted[i]) < 0) {
            counts.push(-1);
        } else {
            tab(request.counted[i]);
            counts.push(size());
        }
    }
    // unload() without arguments would unload every tab; it names a tab that does not exist
    // among those it unloaded.
    var unloaded = [];
    if (request.unloaded.length > 0) {
        var done = unload.apply(null, request.unloaded);
        for (var i = 0; i < done.length; ++i) {
            if (existing.indexOf(done[i]) >= 0)
                unloaded.push(done[i]);
        }
    }
    return {reversed: reversed, sizes: sizes, counts: counts, unloaded: unloaded};
}

for (var request = nextRequest(); !request.end; request = nextRequest())
    print(JSON.stringify(answer(request)) + String.fromCharCode(10));
)";

// ASCII only, whatever the bytes of the names in it; bytes that are not UTF-8 become U+FFFD.
std::string Ascii(const json& value) {
    return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

std::string FirstLine(const std::string& text) {
    // Skips leading spaces and line ends and stops at the next line end or the text's end: "\n
    // Error: x\nmore" gives "Error: x", and blank text gives an empty string.
    const auto start = text.find_first_not_of(" \r\n");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_first_of("\r\n", start) - start);
}

json Parse(const std::string& output) {
    try {
        return json::parse(output);
    } catch (const json::exception&) {
        throw framework::IOException("CopyQ gave an answer this program does not understand: " +
                                     FirstLine(output));
    }
}

std::size_t Number(const std::string& text) {
    try {
        // stoull skips leading blanks and stops at the first non-digit, so "200 items" gives 200;
        // text with no leading number, or one too large, raises and becomes an IOException quoting
        // it.
        return static_cast<std::size_t>(std::stoull(text));
    } catch (const std::exception&) {
        throw framework::IOException("CopyQ gave \"" + text + "\" where a number belongs");
    }
}

// Raises the failure of a copyq run that did not succeed.
[[noreturn]] void RaiseFailure(const ProgramReply& reply) {
    // A missing server is known only by this text anywhere in the client's standard error.
    if (reply.errors.find("Cannot connect to server") != std::string::npos)
        throw framework::IOException("start CopyQ first");
    const std::string said = FirstLine(reply.errors);
    // With nothing on standard error the exit code is shown: a run ended by a signal reads "CopyQ
    // failed: exit status -1".
    throw framework::IOException(
        "CopyQ failed: " + (said.empty() ? "exit status " + std::to_string(reply.exitCode) : said));
}

}  // namespace

CopyQServer::CopyQServer(CopyQProgram program) : mProgram(std::move(program)) {}

std::string CopyQServer::Call(const std::vector<std::string>& arguments) const {
    const ProgramReply reply = mProgram.Run(arguments);
    if (reply.exitCode != 0) RaiseFailure(reply);
    return reply.output;
}

ServerState CopyQServer::State() const {
    std::string output;
    try {
        // State is the first call, so any failure of it is reported as a missing server, except
        // the two messages that already tell the user what to do, which pass unchanged.
        output = Call({"eval", kState});
    } catch (const framework::IOException& failure) {
        // Whatever keeps the first call from being answered, the server is not there to use.
        const std::string message = failure.Message();
        if (message == "start CopyQ first" || message.starts_with("install CopyQ")) throw;
        throw framework::IOException("start CopyQ first (" + message + ")");
    }
    const json answer = Parse(output);
    ServerState state;
    try {
        // at raises on a missing key and get on a value of the wrong type; both are
        // json::exception and end in the message below.
        state.tabs = answer.at("tabs").get<std::vector<std::string>>();
        state.clipboardTab = answer.at("clipboardTab").get<std::string>();
        state.maxItems = Number(answer.at("maxItems").get<std::string>());
        state.notesPlugin = answer.at("notesPlugin").get<bool>();
    } catch (const json::exception&) {
        throw framework::IOException("CopyQ gave an answer this program does not understand: " +
                                     FirstLine(output));
    }
    return state;
}

std::size_t CopyQServer::SetMaxItems(std::size_t wanted) const {
    // The kept value is read from the first line of the output: "5000\n" gives 5000.
    return Number(FirstLine(Call({"config", "maxitems", std::to_string(wanted)})));
}

std::unique_ptr<WriteSession> CopyQServer::StartWriting() const {
    // The script reads these three paths as arguments[1], [2] and [3]; only paths travel on the
    // command line, never tab names or item bytes.
    return std::make_unique<WriteSession>(
        mWork, mProgram.Start(
                   {"eval", kWriteSession, mWork.RequestFile(), mWork.DataFile(), mWork.Path()}));
}

// The work folder is held by reference to the server's, so the session must not outlive the server
// it came from.
WriteSession::WriteSession(const WorkFolder& work, std::unique_ptr<RunningProgram> program)
    : mWork(work), mProgram(std::move(program)) {}

WriteSession::~WriteSession() {
    try {
        // The end request stops the script's loop before its two-minute wait runs out; Finish then
        // reads to the end and reaps the client.
        mWork.Write(mWork.RequestFile(), R"({"end":true})");
        mProgram->Finish();
    } catch (const framework::RuntimeException&) {
        // The client is killed with the program object.
    }
}

void WriteSession::Ended(const std::string& otherwise) {
    // Reached when the output ended without an answer: a nonzero exit reports what CopyQ said, an
    // exit of zero the caller's message.
    const ProgramReply reply = mProgram->Finish();
    if (reply.exitCode != 0) RaiseFailure(reply);
    throw framework::IOException(otherwise);
}

Written WriteSession::Write(const Writing& writing, const std::string& data) {
    json appended = json::array();
    for (const auto& [tab, items] : writing.appended) {
        json list = json::array();
        for (const auto& item : items) {
            json formats = json::array();
            for (const auto& format : item)
                formats.push_back({format.mime, format.offset, format.length});
            list.push_back(std::move(formats));
        }
        appended.push_back({{"tab", tab}, {"items", std::move(list)}});
    }
    const json request = {{"removed", writing.removedTabs},  {"made", writing.madeTabs},
                          {"appended", std::move(appended)}, {"renamed", writing.renamedTabs},
                          {"counted", writing.countedTabs},  {"unloaded", writing.unloadedTabs},
                          {"reversed", writing.reversed}};
    // The data file comes before the request file, because the script acts as soon as the request
    // file exists and then reads the data; a call that appends nothing leaves the data file as it
    // was, and the script then does not read it.
    if (!writing.appended.empty()) mWork.Write(mWork.DataFile(), data);
    mWork.Write(mWork.RequestFile(), Ascii(request));
    // The script prints exactly one line per request.
    const auto line = mProgram->ReadLine();
    if (!line) Ended("CopyQ ended the writing before it was done");
    const json answer = Parse(*line);
    try {
        const auto sizes = answer.at("sizes").get<std::vector<long long>>();
        // Each made tab must hold nothing after the script removed its two probe items: for two
        // made tabs and sizes [0, 3] the second tab's name is raised, and a missing size counts as
        // not empty.
        for (std::size_t i = 0; i < writing.madeTabs.size(); ++i)
            if (i >= sizes.size() || sizes[i] != 0)
                throw framework::IOException("CopyQ's tab \"" + writing.madeTabs[i] +
                                             "\" is not empty");
        return {answer.at("reversed").get<bool>(),
                answer.at("counts").get<std::vector<long long>>(),
                answer.at("unloaded").get<std::vector<std::string>>()};
    } catch (const json::exception&) {
        throw framework::IOException("CopyQ gave an answer this program does not understand: " +
                                     FirstLine(*line));
    }
}

}  // namespace copyq
