#include "cli/arguments.h"

#include "cli/texts.h"
#include "core/app_error.h"

namespace dtm::cli {
namespace {

bool IsOption(const Argument& arg) { return arg.encodable && arg.text.size() > 1 && arg.text.front() == u'-'; }

}  // namespace

std::variant<Request, UsageError> ParseArguments(const std::vector<Argument>& args) {
    if (args.empty()) return UsageError{std::u16string(text::kNoCommand)};
    const std::u16string& name = args.front().text;
    if (name == u"--help" || name == u"-h") return Request{Command::kHelp, {}};
    if (name == u"--version") return Request{Command::kVersion, {}};

    Request request;
    if (name == u"rename") {
        request.command = Command::kRename;
    } else if (name == u"restore") {
        request.command = Command::kRestore;
    } else if (name == u"list") {
        request.command = Command::kList;
    } else {
        return UsageError{FormatText(IsOption(args.front()) ? text::kUnknownOption : text::kUnknownCommand, {name})};
    }

    bool all = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const Argument& arg = args[i];
        if (!optionsEnded && IsOption(arg)) {
            if (arg.text == u"--") {
                optionsEnded = true;
            } else if (arg.text == u"--help" || arg.text == u"-h") {
                return Request{Command::kHelp, {}};
            } else if (arg.text == u"--all" && request.command == Command::kRestore) {
                all = true;
            } else {
                return UsageError{FormatText(text::kUnknownOption, {arg.text})};
            }
            continue;
        }
        request.files.push_back(arg);
    }

    if (request.command == Command::kList) {
        if (!request.files.empty() || optionsEnded) return UsageError{FormatText(text::kNoArguments, {name})};
        return request;
    }
    if (all) {
        if (!request.files.empty()) return UsageError{std::u16string(text::kAllWithFiles)};
        request.command = Command::kRestoreAll;
        return request;
    }
    if (request.files.empty()) return UsageError{FormatText(text::kNoFiles, {name})};
    return request;
}

}  // namespace dtm::cli
