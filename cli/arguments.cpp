/*
 * Turns the argument list into either a Request or the first usage error met. The first argument
 * picks the command, or stands alone as a help or version option; the rest are read left to right
 * as options and files. One table says which commands each option goes with and whether it takes a
 * value, so an option of another command is reported as unknown. Rules about combinations are
 * checked after the loop, since options and files may come in any order.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "cli/texts.h"
#include "texts/format_text.h"

namespace dtm::cli {
namespace {

// A lone "-" is not an option, so it can stand as a file argument. Text that is not encodable is
// for showing, so a leading dash in it does not count either.
bool IsOption(const Argument& arg) { return arg.encodable && arg.text.size() > 1 && arg.text.front() == u'-'; }

// A whole number of seconds from 0 to kMaxWaitSeconds, in decimal digits alone.
std::optional<unsigned> Seconds(std::u16string_view text) {
    // Seven digits are enough for kMaxWaitSeconds and keep the sum below from overflowing: 9999999
    // still fits in 32 bits. Leading zeros count, so "00000005" is refused.
    if (text.empty() || text.size() > 7) return std::nullopt;
    unsigned seconds = 0;
    for (const char16_t unit : text) {
        if (unit < u'0' || unit > u'9') return std::nullopt;
        seconds = seconds * 10 + static_cast<unsigned>(unit - u'0');
    }
    if (seconds > kMaxWaitSeconds) return std::nullopt;
    return seconds;
}

// The commands an option goes with, one bit each; kNoCommand: in place of
// a command, as the first argument.
constexpr unsigned Bit(Command command) { return 1u << static_cast<unsigned>(command); }
// Far above the bits the Command values take, so it cannot be mistaken for one of them.
constexpr unsigned kNoCommand = 1u << 31;
// kRestoreAll is left out: options are looked up while the command is still kRestore, and it
// changes after the loop.
constexpr unsigned kEveryCommand = Bit(Command::kRename) | Bit(Command::kRestore) | Bit(Command::kList) | Bit(Command::kForget);
constexpr unsigned kOnFiles = Bit(Command::kRename) | Bit(Command::kRestore) | Bit(Command::kForget);

enum class Option { kHelp, kVersion, kNull, kJson, kDryRun, kKeepGoing, kAll, kMissing, kForce, kFrom, kWait };
// What follows an option: nothing, or a value (as the next argument, or
// after "=" in the long form).
enum class Takes { kNothing, kFile, kSeconds };

struct OptionRow {
    Option option;
    std::u16string_view name;  // after "--"
    char16_t letter;           // after "-"; 0: no short form
    Takes takes;
    unsigned commands;
};

// Every option, named once.
constexpr OptionRow kOptions[] = {
    {.option = Option::kHelp, .name = u"help", .letter = u'h', .takes = Takes::kNothing, .commands = kNoCommand | kEveryCommand},
    {.option = Option::kVersion, .name = u"version", .letter = u'V', .takes = Takes::kNothing, .commands = kNoCommand},
    {.option = Option::kNull, .name = u"null", .letter = u'0', .takes = Takes::kNothing, .commands = kEveryCommand},
    {.option = Option::kJson, .name = u"json", .letter = 0, .takes = Takes::kNothing, .commands = kEveryCommand},
    {.option = Option::kDryRun,
     .name = u"dry-run",
     .letter = u'n',
     .takes = Takes::kNothing,
     .commands = Bit(Command::kRename) | Bit(Command::kRestore)},
    {.option = Option::kKeepGoing, .name = u"keep-going", .letter = u'k', .takes = Takes::kNothing, .commands = kOnFiles},
    {.option = Option::kAll, .name = u"all", .letter = 0, .takes = Takes::kNothing, .commands = Bit(Command::kRestore)},
    {.option = Option::kMissing,
     .name = u"missing",
     .letter = 0,
     .takes = Takes::kNothing,
     .commands = Bit(Command::kList) | Bit(Command::kForget)},
    {.option = Option::kForce, .name = u"force", .letter = 0, .takes = Takes::kNothing, .commands = Bit(Command::kForget)},
    {.option = Option::kFrom, .name = u"from", .letter = 0, .takes = Takes::kFile, .commands = kOnFiles},
    {.option = Option::kWait, .name = u"wait", .letter = 0, .takes = Takes::kSeconds, .commands = kOnFiles},
};

struct CommandName {
    std::u16string_view name;
    Command command;
};
constexpr CommandName kCommands[] = {
    {.name = u"rename", .command = Command::kRename},
    {.name = u"restore", .command = Command::kRestore},
    {.name = u"list", .command = Command::kList},
    {.name = u"forget", .command = Command::kForget},
};

// An option as written, found among those of commands; value: what follows
// its "=", if it has one.
struct Found {
    // Points into kOptions; null when nothing matched.
    const OptionRow* row = nullptr;
    // A view into the text searched. "--from=" gives an empty value, which is not the same as
    // none.
    std::optional<std::u16string_view> value;
};

Found FindOption(std::u16string_view text, unsigned commands) {
    for (const OptionRow& row : kOptions) {
        if ((row.commands & commands) == 0) continue;
        // The length must be exactly two, so short options cannot be joined: "-nk" is not found.
        if (row.letter != 0 && text.size() == 2 && text[0] == u'-' && text[1] == row.letter) return {&row, {}};
        if (!text.starts_with(u"--") || !text.substr(2).starts_with(row.name)) continue;
        const std::u16string_view rest = text.substr(2 + row.name.size());
        if (rest.empty()) return {&row, {}};
        // "--from=a.txt" leaves "=a.txt" and gives "a.txt". "--json=1" matches no row, as that
        // option takes nothing, and neither does "--forced", whose rest is "d".
        if (row.takes != Takes::kNothing && rest.front() == u'=') return {&row, rest.substr(1)};
    }
    return {};
}

}  // namespace

// args starts at the command, without the program's name. On success, rename, restore and forget
// without --missing have either files or a --from list, not both.
std::variant<Request, UsageError> ParseArguments(const std::vector<Argument>& args) {
    const CliTexts& say = Texts();
    if (args.empty()) return UsageError{std::u16string(say.noCommand)};
    const std::u16string& name = args.front().text;
    // Arguments after a leading help or version option are not looked at.
    if (IsOption(args.front())) {
        const Found found = FindOption(name, kNoCommand);
        if (!found.row) return UsageError{FormatText(say.unknownOption, {name})};
        return Request{found.row->option == Option::kVersion ? Command::kVersion : Command::kHelp, {}, {}};
    }
    Request request;
    const auto command = std::ranges::find(kCommands, name, &CommandName::name);
    if (command == std::end(kCommands)) return UsageError{FormatText(say.unknownCommand, {name})};
    request.command = command->command;
    Options& o = request.options;

    bool all = false;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const Argument& arg = args[i];
        // After "--" every argument is a file, even one that starts with a dash.
        if (optionsEnded || !IsOption(arg)) {
            request.files.push_back(arg);
            continue;
        }
        const std::u16string_view t = arg.text;
        if (t == u"--") {
            optionsEnded = true;
            continue;
        }
        const Found found = FindOption(t, Bit(request.command));
        if (!found.row) return UsageError{FormatText(say.unknownOption, {t})};
        // An option's value: after its "=", or the next argument.
        std::optional<Argument> value;
        if (found.value) {
            value = Argument{std::u16string(*found.value), arg.encodable};
        } else if (found.row->takes != Takes::kNothing) {
            if (i + 1 >= args.size()) {
                return UsageError{FormatText(found.row->takes == Takes::kFile ? say.optionNeedsFile : say.optionNeedsSeconds, {t})};
            }
            // The next argument is taken whatever it looks like, even "--" or "-n", and stepping i
            // keeps it from being read again as an option or file.
            value = args[++i];
        }
        switch (found.row->option) {
        // Help wins over whatever follows it, but an error in an earlier argument has already been
        // returned.
        case Option::kHelp: return Request{Command::kHelp, {}, {}};
        case Option::kVersion: return UsageError{FormatText(say.unknownOption, {t})};
        case Option::kNull: o.null = true; break;
        case Option::kJson: o.json = true; break;
        case Option::kDryRun: o.dryRun = true; break;
        case Option::kKeepGoing: o.keepGoing = true; break;
        case Option::kAll: all = true; break;
        case Option::kMissing: o.missing = true; break;
        case Option::kForce: o.force = true; break;
        // When --from or --wait is repeated, the last one counts, though each --wait must be
        // valid.
        case Option::kFrom: o.from = std::move(value); break;
        case Option::kWait:
            o.waitSeconds = Seconds(value->text);
            // The name comes from the table because t may carry the value too, as in "--wait=abc".
            if (!o.waitSeconds) return UsageError{FormatText(say.optionNeedsSeconds, {std::u16string(u"--").append(found.row->name)})};
            break;
        }
    }
    if (o.null && o.json) return UsageError{std::u16string(say.nullWithJson)};

    const bool named = !request.files.empty() || o.from.has_value();
    if (request.command == Command::kList) {
        // A bare "--" is refused here too, even with nothing after it.
        if (!request.files.empty() || optionsEnded) return UsageError{FormatText(say.noArguments, {name})};
        return request;
    }
    // The table allows --all with restore alone, so the command replaced here is kRestore.
    if (all) {
        if (named) return UsageError{std::u16string(say.allWithFiles)};
        request.command = Command::kRestoreAll;
        return request;
    }
    // --missing picks the entries itself, so this must come before the check that demands names.
    if (request.command == Command::kForget && o.missing) {
        if (named) return UsageError{std::u16string(say.missingWithNames)};
        return request;
    }
    if (!named) return UsageError{FormatText(say.noFiles, {name})};
    if (o.from && !request.files.empty()) return UsageError{std::u16string(say.fromWithFiles)};
    return request;
}

}  // namespace dtm::cli
