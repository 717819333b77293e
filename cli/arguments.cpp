#include "cli/arguments.h"

#include <string_view>

#include "cli/texts.h"
#include "core/app_error.h"

namespace dtm::cli {
namespace {

bool IsOption(const Argument& arg) { return arg.encodable && arg.text.size() > 1 && arg.text.front() == u'-'; }

// A whole number of seconds from 0 to kMaxWaitSeconds, in decimal digits alone.
std::optional<unsigned> Seconds(std::u16string_view text) {
    if (text.empty() || text.size() > 7) return std::nullopt;
    unsigned seconds = 0;
    for (const char16_t unit : text) {
        if (unit < u'0' || unit > u'9') return std::nullopt;
        seconds = seconds * 10 + static_cast<unsigned>(unit - u'0');
    }
    if (seconds > kMaxWaitSeconds) return std::nullopt;
    return seconds;
}

// Which options each command takes.
struct Accepts {
    bool dryRun, keepGoing, from, all, missing, force, wait;
};

Accepts AcceptsFor(Command command) {
    switch (command) {
    case Command::kRename: return {true, true, true, false, false, false, true};
    case Command::kRestore: return {true, true, true, true, false, false, true};
    case Command::kList: return {false, false, false, false, true, false, false};
    case Command::kForget: return {false, true, true, false, true, true, true};
    default: return {};
    }
}

}  // namespace

std::variant<Request, UsageError> ParseArguments(const std::vector<Argument>& args) {
    const CliTexts& say = Texts();
    if (args.empty()) return UsageError{std::u16string(say.noCommand)};
    const std::u16string& name = args.front().text;
    if (name == u"--help" || name == u"-h") return Request{Command::kHelp, {}, {}};
    if (name == u"--version" || name == u"-V") return Request{Command::kVersion, {}, {}};

    Request request;
    if (name == u"rename") {
        request.command = Command::kRename;
    } else if (name == u"restore") {
        request.command = Command::kRestore;
    } else if (name == u"list") {
        request.command = Command::kList;
    } else if (name == u"forget") {
        request.command = Command::kForget;
    } else {
        return UsageError{FormatText(IsOption(args.front()) ? say.unknownOption : say.unknownCommand, {name})};
    }
    const Accepts accepts = AcceptsFor(request.command);
    Options& o = request.options;

    bool all = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const Argument& arg = args[i];
        if (optionsEnded || !IsOption(arg)) {
            request.files.push_back(arg);
            continue;
        }
        const std::u16string_view t = arg.text;
        if (t == u"--") {
            optionsEnded = true;
        } else if (t == u"--help" || t == u"-h") {
            return Request{Command::kHelp, {}, {}};
        } else if (t == u"-0" || t == u"--null") {
            o.null = true;
        } else if (t == u"--json") {
            o.json = true;
        } else if (accepts.dryRun && (t == u"-n" || t == u"--dry-run")) {
            o.dryRun = true;
        } else if (accepts.keepGoing && (t == u"-k" || t == u"--keep-going")) {
            o.keepGoing = true;
        } else if (accepts.all && t == u"--all") {
            all = true;
        } else if (accepts.missing && t == u"--missing") {
            o.missing = true;
        } else if (accepts.force && t == u"--force") {
            o.force = true;
        } else if (accepts.from && (t == u"--from" || t.starts_with(u"--from="))) {
            if (t == u"--from") {
                if (i + 1 >= args.size()) return UsageError{FormatText(say.optionNeedsFile, {t})};
                o.from = args[++i];
            } else {
                o.from = Argument{std::u16string(t.substr(7)), arg.encodable};
            }
        } else if (accepts.wait && (t == u"--wait" || t.starts_with(u"--wait="))) {
            if (t == u"--wait" && i + 1 >= args.size()) return UsageError{FormatText(say.optionNeedsSeconds, {t})};
            const std::u16string_view given = t == u"--wait" ? std::u16string_view(args[++i].text) : t.substr(7);
            o.waitSeconds = Seconds(given);
            if (!o.waitSeconds) return UsageError{FormatText(say.optionNeedsSeconds, {u"--wait"})};
        } else {
            return UsageError{FormatText(say.unknownOption, {t})};
        }
    }
    if (o.null && o.json) return UsageError{std::u16string(say.nullWithJson)};

    const bool named = !request.files.empty() || o.from.has_value();
    if (request.command == Command::kList) {
        if (!request.files.empty() || optionsEnded) return UsageError{FormatText(say.noArguments, {name})};
        return request;
    }
    if (all) {
        if (named) return UsageError{std::u16string(say.allWithFiles)};
        request.command = Command::kRestoreAll;
        return request;
    }
    if (request.command == Command::kForget && o.missing) {
        if (named) return UsageError{std::u16string(say.missingWithNames)};
        return request;
    }
    if (!named) return UsageError{FormatText(say.noFiles, {name})};
    if (o.from && !request.files.empty()) return UsageError{std::u16string(say.fromWithFiles)};
    return request;
}

}  // namespace dtm::cli
