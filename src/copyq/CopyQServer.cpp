#include "copyq/CopyQServer.h"

#include <nlohmann/json.hpp>

#include "platform/framework/RuntimeException.h"

namespace copyq {
namespace {

using nlohmann::json;

// Every script starts here: `request` is the JSON of the file named by the first argument.
constexpr const char* kPrelude = R"(
function readAll(path) {
    var file = new File(path);
    if (!file.openReadOnly())
        throw "cannot read " + path;
    var bytes = file.readAll();
    file.close();
    return bytes;
}
var request = JSON.parse(str(readAll(str(arguments[1]))));
)";

constexpr const char* kState = R"(
print(JSON.stringify({
    tabs: tab(),
    clipboardTab: String(config("clipboard_tab")),
    maxItems: String(config("maxitems"))
}));
)";

// Removes the old tabs that exist, then makes each new tab by writing to it; the first new
// tab also shows which of two marked items, written as one array, write() puts on top.
constexpr const char* kReplaceTabs = R"(
var existing = tab();
for (var i = 0; i < request.old.length; ++i) {
    if (existing.indexOf(request.old[i]) >= 0)
        removeTab(request.old[i]);
}
var mime = "application/x-pastello-order";
var first = {};
first[mime] = "1";
var second = {};
second[mime] = "2";
var reversed = false;
var sizes = [];
for (var i = 0; i < request.made.length; ++i) {
    tab(request.made[i]);
    write(0, [first, second]);
    if (i == 0)
        reversed = str(read(mime, 0)) == "2";
    remove(0, 1);
    sizes.push(size());
}
print(JSON.stringify({reversed: reversed, sizes: sizes}));
)";

constexpr const char* kAppend = R"(
var data = readAll(str(arguments[2]));
tab(request.tab);
var items = [];
for (var i = 0; i < request.items.length; ++i) {
    var item = {};
    var formats = request.items[i];
    for (var j = 0; j < formats.length; ++j)
        item[formats[j][0]] = data.mid(formats[j][1], formats[j][2]);
    items.push(item);
}
if (request.reversed)
    items.reverse();
if (items.length > 0)
    write(size(), items);
print(JSON.stringify({size: size()}));
)";

constexpr const char* kCountItems = R"(
var existing = tab();
var counts = [];
for (var i = 0; i < request.tabs.length; ++i) {
    if (existing.indexOf(request.tabs[i]) < 0) {
        counts.push(-1);
    } else {
        tab(request.tabs[i]);
        counts.push(size());
    }
}
print(JSON.stringify({counts: counts}));
)";

// ASCII only, whatever the bytes of the names in it; bytes that are not UTF-8 become U+FFFD.
std::string Ascii(const json& value) {
    return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

std::string FirstLine(const std::string& text) {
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
        return static_cast<std::size_t>(std::stoull(text));
    } catch (const std::exception&) {
        throw framework::IOException("CopyQ gave \"" + text + "\" where a number belongs");
    }
}

}  // namespace

CopyQServer::CopyQServer(CopyQProgram program) : mProgram(std::move(program)) {}

std::string CopyQServer::Call(const std::vector<std::string>& arguments) const {
    const ProgramReply reply = mProgram.Run(arguments);
    if (reply.exitCode == 0) return reply.output;
    if (reply.errors.find("Cannot connect to server") != std::string::npos)
        throw framework::IOException("start CopyQ first");
    const std::string said = FirstLine(reply.errors);
    throw framework::IOException(
        "CopyQ failed: " + (said.empty() ? "exit status " + std::to_string(reply.exitCode) : said));
}

std::string CopyQServer::Eval(const std::string& script, const std::string& request,
                              const std::string* data) const {
    mWork.Write(mWork.RequestFile(), request);
    std::vector<std::string> arguments{"eval", kPrelude + script, mWork.RequestFile()};
    if (data) {
        mWork.Write(mWork.DataFile(), *data);
        arguments.push_back(mWork.DataFile());
    }
    return Call(arguments);
}

ServerState CopyQServer::State() const {
    std::string output;
    try {
        output = Eval(kState, "{}");
    } catch (const framework::IOException& failure) {
        // Whatever keeps the first call from being answered, the server is not there to use.
        const std::string message = failure.Message();
        if (message == "start CopyQ first" || message.starts_with("install CopyQ")) throw;
        throw framework::IOException("start CopyQ first (" + message + ")");
    }
    const json answer = Parse(output);
    ServerState state;
    try {
        state.tabs = answer.at("tabs").get<std::vector<std::string>>();
        state.clipboardTab = answer.at("clipboardTab").get<std::string>();
        state.maxItems = Number(answer.at("maxItems").get<std::string>());
    } catch (const json::exception&) {
        throw framework::IOException("CopyQ gave an answer this program does not understand: " +
                                     FirstLine(output));
    }
    return state;
}

std::size_t CopyQServer::SetMaxItems(std::size_t wanted) const {
    return Number(FirstLine(Call({"config", "maxitems", std::to_string(wanted)})));
}

bool CopyQServer::ReplaceTabs(const std::vector<std::string>& old,
                              const std::vector<std::string>& made) const {
    if (old.empty() && made.empty()) return false;
    const json answer = Parse(Eval(kReplaceTabs, Ascii({{"old", old}, {"made", made}})));
    const auto sizes = answer.value("sizes", std::vector<long long>{});
    for (std::size_t i = 0; i < made.size(); ++i)
        if (i >= sizes.size() || sizes[i] != 0)
            throw framework::IOException("CopyQ's tab \"" + made[i] + "\" is not empty");
    return answer.value("reversed", false);
}

std::size_t CopyQServer::Append(const std::string& tab, const std::vector<Item>& items,
                                const std::string& data, bool reversed) const {
    json list = json::array();
    for (const auto& item : items) {
        json formats = json::array();
        for (const auto& format : item)
            formats.push_back({format.mime, format.offset, format.length});
        list.push_back(std::move(formats));
    }
    const json request = {{"tab", tab}, {"reversed", reversed}, {"items", std::move(list)}};
    return Parse(Eval(kAppend, Ascii(request), &data)).value("size", std::size_t{0});
}

std::vector<long long> CopyQServer::CountItems(const std::vector<std::string>& tabs) const {
    const json answer = Parse(Eval(kCountItems, Ascii({{"tabs", tabs}})));
    try {
        return answer.at("counts").get<std::vector<long long>>();
    } catch (const json::exception&) {
        throw framework::IOException("CopyQ gave no item counts");
    }
}

}  // namespace copyq
