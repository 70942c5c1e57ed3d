#include "viewer/start.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

const char Usage[] =
    "Usage: zarvelin [FILE]\n"
    "Shows FILE, a text in the Iran System code page, as the Open button would.\n";

namespace {

std::string hex(unsigned value, int digits)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, digits == 2 ? "\\x%02X" : "\\u%04X", value);
    return buffer;
}

// Characters a terminal acts on, or that turn what follows around, so
// that a name could pass for another: written as escapes.
bool needsEscape(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E ||
           c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string escaped(const rt::Text& name)
{
    rt::Text out;
    for (const char16_t c : name) {
        if (needsEscape(c)) {
            const std::string escape = hex(c, c < 0x80 ? 2 : 4);
            out.append(escape.begin(), escape.end());
        } else {
            if (c == u'\\' || c == u'\'') out += u'\\';
            out += c;
        }
    }
    return rt::ToAnsi(out);
}

// Bytes that are not UTF-8 are shown byte by byte.
std::string escapedBytes(std::string_view bytes)
{
    std::string out;
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        if (c < 0x20 || c >= 0x7F)
            out += hex(c, 2);
        else if (c == '\\' || c == '\'')
            out += {'\\', b};
        else
            out += b;
    }
    return out;
}

// Absolute, and without the "." steps and doubled slashes a shell leaves
// in; ".." stays, since it means the parent of whatever a link points to.
rt::Text fullPath(const std::string& argument)
{
    fs::path path(argument);
    if (path.is_relative()) {
        std::error_code error;
        const fs::path here = fs::current_path(error);
        if (!error) path = here / path;
    }
    fs::path full;
    for (const fs::path& step : path)
        if (step != ".") full /= step;
    return rt::FromAnsi(full.native());
}

CommandLine refuse(std::string problem, bool withUsage = true)
{
    CommandLine command;
    command.action = CommandLine::Action::Refuse;
    command.problem = std::move(problem);
    command.withUsage = withUsage;
    return command;
}

}  // namespace

CommandLine ReadCommandLine(int argc, const char* const* argv)
{
    CommandLine command;
    std::vector<std::string> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            command.action = CommandLine::Action::PrintUsage;
            return command;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            return refuse("unknown option '" + escapedBytes(argument) + "'");
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() > 1) return refuse("one file at a time");
    if (files.empty()) return command;
    const std::string& file = files.front();
    if (file.empty()) return refuse("an empty file name");
    if (rt::ToAnsi(rt::FromAnsi(file)) != file)
        return refuse("cannot open '" + escapedBytes(file) + "': the name is not UTF-8", false);
    command.file = fullPath(file);
    return command;
}

std::string CannotOpen(const rt::Text& path, const std::string& reason)
{
    return "zarvelin: cannot open '" + escaped(path) + "': " + reason;
}

std::unique_ptr<Form1> StartForm1(const std::optional<rt::Text>& file, std::ostream& errors)
{
    auto form = std::make_unique<Form1>();
    const auto show = [form = form.get(), &errors](const rt::Text& path) {
        if (const std::optional<rt::RuntimeError> error = form->ShowFile(path))
            errors << CannotOpen(path, error->what()) << std::endl;
    };
    form->FileDropped = show;
    if (file) show(*file);
    return form;
}
