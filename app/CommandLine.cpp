/*
 * Turns the program's arguments into an Options value, or into an exit code when nothing is left
 * to run. One description of the options, built by Describe, serves both the parser and the manual
 * page, so the two list the same options. Parsing goes through three stages: validators judge each
 * value's text, the library converts and stores it, and Clash then looks for combinations that
 * make no sense together. The library writes through references to the fields and strings it was
 * given, so those must outlive the CLI::App that holds them.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/BuildInfo.h"
#include "app/ExitCodes.h"

namespace {

const char* const kSummary = "pelk-launch: hold to launch the row, drag to aim, reach the finish.";

/// The exit codes as the help and the manual page list them.
const char* const kExitCodes[][2] = {
    {"0", "success (a lost level too: the summary line says result=fail)"},
    {"1", "a failure while running, such as a screenshot not written"},
    {"2", "bad assets: the assets folder is missing or a content file is broken"},
    {"64", "usage error: an unknown option or a value out of range"},
};

// The checks below see the text as given, before it becomes a number.

CLI::Validator PositiveSeconds() {
    // A validator answers with an empty string to accept and with a message to refuse; the message
    // ends up in the usage error that ParseCommandLine prints.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            // Refuses text with no number at its start, text with something after it ("5s"), and
            // "inf", "nan" or an overflowing "1e999", which strtod reads without complaint but
            // isfinite turns down. Zero is refused too, as Options uses 0 seconds for "not given".
            if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v <= 0.0)
                return "expected a positive number of seconds, got " + text;
            return {};
        },
        "");
}

CLI::Validator Seed() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Read into 64 bits so that 4294967296 still parses and is then stopped by the range
            // test; a number too large even for 64 bits comes back as an error in ec.
            std::uint64_t v = 0;
            // For an unsigned type from_chars takes no sign and skips no spaces, so "-1" and " 7"
            // fail here instead of being read as some other number.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || v > 0xFFFFFFFFull)
                return "expected a whole number from 0 to 4294967295, got " + text;
            return {};
        },
        "");
}

// Splits at the first dash and reads both sides in full: "3-12" gives from 3 and to 12. It may
// write to the two outputs even when it returns false, so they mean something only after true.
bool ParseLevelRange(const std::string& text, int& from, int& to) {
    auto dash = text.find('-');
    // A dash in front would be a minus sign, so "-3-5" stops here; "3--5" reads its second number
    // as -5 and fails the order test below.
    if (dash == std::string::npos || dash == 0) return false;
    const char* end = text.data() + text.size();
    auto a = std::from_chars(text.data(), text.data() + dash, from);
    auto b = std::from_chars(text.data() + dash + 1, end, to);
    // Both numbers must end exactly where their side ends, which refuses "3x-5" and "3-5x". An
    // empty side, as in "3-", fails with an error code.
    return a.ec == std::errc{} && a.ptr == text.data() + dash && b.ec == std::errc{} && b.ptr == end &&
           from >= 1 && to >= from && to <= 1'000'000;
}

CLI::Validator LevelRange() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // The numbers are thrown away here, since a validator only judges the text;
            // ParseCommandLine splits it again for the options.
            int from = 0, to = 0;
            if (!ParseLevelRange(text, from, to))
                return "expected two levels A-B with 1 <= A <= B, got " + text;
            return {};
        },
        "");
}

CLI::Validator HttpUrl() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            auto scheme = text.find("://");
            std::string name = text.substr(0, scheme == std::string::npos ? 0 : scheme);
            // The host: what comes before the path, the port or the user's name ends.
            std::string host = scheme == std::string::npos ? "" : text.substr(scheme + 3);
            host = host.substr(0, host.find_first_of("/?#"));
            if ((name != "http" && name != "https") || host.empty() || host[0] == ':' || host[0] == '@')
                return "expected an http:// or https:// URL with a host, got " + text;
            return {};
        },
        "");
}

CLI::Validator FileName() {
    return CLI::Validator(
        [](std::string& path) -> std::string { return path.empty() ? "expected a file name" : ""; }, "");
}

CLI::Validator InputFile() {
    return CLI::Validator(
        [](std::string& path) -> std::string {
            std::error_code ec;
            // This follows symbolic links, so a link to a regular file is accepted. The error code
            // keeps a failed lookup from throwing out of the parser.
            auto status = std::filesystem::status(path, ec);
            if (!std::filesystem::exists(status)) return "no file " + path;
            // Must come before the file is opened: opening a named pipe for reading would wait
            // until somebody writes to it.
            if (!std::filesystem::is_regular_file(status)) return path + " is not a regular file";
            auto size = std::filesystem::file_size(path, ec);
            // The limit itself is allowed: 16777216 bytes pass, one more is refused. The shift in
            // the message turns bytes into the whole number 16.
            if (ec || size > kMaxInputFileBytes)
                return path + " is larger than " + std::to_string(kMaxInputFileBytes >> 20) + " MB";
            // Opened only to learn whether reading is permitted; the stream closes again at the
            // end of the check.
            std::ifstream probe(path);
            if (!probe) return path + " cannot be read";
            return {};
        },
        "");
}

/// The options that say what to play and how.
void DescribePlay(CLI::App& cli, Options& o, std::string& levels) {
    const char* play = "Play";
    cli.add_option("--scene", o.scene, "Scene to play (default: Game)")->type_name("NAME")->group(play);
    cli.add_flag("--headless", o.headless, "No window (also when there is no display)")->group(play);
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time (headless: 60)")
        ->type_name("S")
        ->check(PositiveSeconds())
        ->group(play);
    cli.add_flag("--autoplay", o.autoplay, "Play the saved level by itself: hold until the row is empty")
        ->group(play);
    cli.add_option("--input", o.inputScript, "Play a recorded input file")
        ->type_name("FILE")
        ->check(InputFile())
        ->group(play);

    // The range starts at 1, which leaves 0 in Options free to mean that no level was asked for;
    // Clash relies on that when it tests for a level above 0.
    cli.add_option("--level", o.level, "Play level N at once; progress stays untouched unless --data-dir")
        ->type_name("N")
        ->check(CLI::Range(1, 1'000'000).description(""))
        ->group(play);
    // Kept as text in a string of the caller's, because one value fills two fields;
    // ParseCommandLine splits it after parsing.
    cli.add_option("--levels", levels, "With --autoplay: play levels A to B in a row, a line each")
        ->type_name("A-B")
        ->check(LevelRange())
        ->group(play);
    // No InputFile check here, unlike --input and --replay: this file is written, so it need not
    // exist yet.
    cli.add_option("--record", o.record, "Write the run (input, frame times, seed) to FILE")
        ->type_name("FILE")
        ->group(play);
    cli.add_option("--replay", o.replay, "Play a run written by --record (or an older input file)")
        ->type_name("FILE")
        ->check(InputFile())
        ->group(play);
    cli.add_flag("--real-time", o.realTime,
                 "With --replay: play at the display's own pace, not the recorded frame times (the same "
                 "ticks, so the same outcome)")
        ->group(play);

    cli.add_flag("--partial", o.partial,
                 "With --replay: play a recording cut short (no ending) without failing the run")
        ->group(play);

    cli.add_flag("--edit", o.edit,
                 "Open the level in the overlay's editor, paused (F1 shows the overlay; needs a window)")
        ->group(play);
}

void DescribeOutput(CLI::App& cli, Options& o) {
    const char* output = "Output";
    cli.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the screen to FILE (headless: drawn offscreen)")
        ->type_name("FILE")
        ->check(FileName())
        ->group(output);
    // The field already holds 1.0 before parsing, so its value cannot show whether the option was
    // given; Clash asks the parser for the count instead.
    cli.add_option("--at", o.screenshotAt, "Take the screenshot at S seconds of game time (default: 1)")
        ->type_name("S")
        ->check(PositiveSeconds())
        ->group(output);
}

void DescribeSetup(CLI::App& cli, Options& o) {
    const char* setup = "Setup";
    cli.add_option("--data-dir", o.dataDir,
                   "Folder of the saved progress (default: $XDG_DATA_HOME/pelk-launch)")
        ->type_name("DIR")
        ->group(setup);
    cli.add_option("--assets", o.assets, "Folder of the game's content (default: found beside the program)")
        ->type_name("DIR")
        ->group(setup);
    cli.add_option("--seed", o.seed, "Seed of the random numbers, 0 to 4294967295")
        ->type_name("N")
        ->check(Seed())
        ->group(setup);
    cli.add_flag("--verbose", o.verbose, "Show the game's debug lines too (or set PELK_VERBOSE=1)")
        ->group(setup);
    cli.add_option("--locale", o.locale, "Culture of numbers, such as de-DE (default: the environment's)")
        ->type_name("TAG")
        ->group(setup);
    cli.add_option("--analytics-url", o.analyticsUrl,
                   "Upload the analytics reports to URL (default: the project's analyticsUrl, if any)")
        ->type_name("URL")
        ->check(HttpUrl())
        ->group(setup);
    // Shared by the options that name a file which must already exist. `into` has to be a field
    // that outlives the lambda, since the library keeps a reference to it and writes it during
    // parsing.
    auto file = [&](const char* name, std::string& into, const char* help) {
        cli.add_option(name, into, help)->type_name("FILE")->check(CLI::ExistingFile)->group(setup);
    };
    file("--analytics-ca", o.analyticsCa,
         "Trust only this certificate (or CA) for an https:// analytics URL: the studio's store pinned");
    file("--analytics-password-file", o.analyticsPasswordFile,
         "The analytics store user's password, the first line of FILE (mode 0600); the user is the URL's, "
         "as in https://game@host/");
    // Stored as text and not as a flag, so that three states stay apart: yes, no, and an empty
    // string for no answer on this command line.
    cli.add_option("--analytics-consent", o.analyticsConsent,
                   "Answer whether to share anonymous play statistics, yes or no, and keep the answer "
                   "(a headless run that was never answered shares nothing)")
        ->type_name("yes|no")
        ->check(CLI::IsMember({"yes", "no"}))
        ->group(setup);
    // For tools/analytics simulate.
    cli.add_option("--simulated-player", o.simulatedPlayerTo, "A made-up player plays levels 1 to N")
        ->type_name("N")
        ->check(CLI::Range(1, 1'000'000).description(""))
        ->group("");
    cli.add_option("--width", o.width, "Window width in pixels (default: 540)")
        ->type_name("W")
        ->check(CLI::Range(64, 8192).description(""))
        ->group(setup);
    cli.add_option("--height", o.height, "Window height in pixels (default: 960)")
        ->type_name("H")
        ->check(CLI::Range(64, 8192).description(""))
        ->group(setup);
}

/// The program's options, written into `o`; `manPage` receives the hidden --man-page target.
void Describe(CLI::App& cli, Options& o, std::string& manPage, std::string& levels) {
    cli.set_help_flag("-h,--help", "Show this help and exit")->group("Information");
    // This only sets a field. Unlike --help it does not end the parsing, so the caller has to act
    // on it.
    cli.add_flag("--version", o.version, "Show the version, the commit and the assets folder")
        ->group("Information");
    cli.add_option("--man-page", manPage, "Write the manual page to FILE")->group("");
    // The order of these three calls is the order of the sections in the manual page, which lists
    // groups as it first meets them.
    DescribePlay(cli, o, levels);
    DescribeOutput(cli, o);
    DescribeSetup(cli, o);

    std::string footer = "Exit codes:";
    for (const auto& [code, meaning] : kExitCodes) {
        std::string c = code;
        // Pads each code to four columns: "0" gets three spaces and "64" gets two. A code may have
        // at most four characters, as a longer one would make the unsigned subtraction wrap to a
        // huge count.
        footer += "\n  " + c + std::string(4 - c.size(), ' ') + meaning;
    }
    cli.footer(footer);
    cli.get_formatter()->column_width(24);
}

/// Text for roff: backslashes and minus signs escaped, a leading dot or quote kept literal.
std::string Roff(const std::string& text) {
    // Built one character at a time into a new string, so the backslashes added here are not
    // escaped again: "--at" becomes "\-\-at".
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    // roff takes a line that starts with a dot or a quote as a request. The zero-width "\&" in
    // front makes it plain text. Only the start of the text is looked at, so this covers text that
    // begins a line and stays on it.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

/// Options that cannot go together; empty when none.
std::string Clash(const Options& o, const CLI::App& cli, const std::string& levels) {
    // Autoplay holds the pointer itself; a recorded input on top would never let the row go.
    if (o.autoplay && !o.inputScript.empty()) return "--autoplay and --input cannot be used together";
    // Tests the text as given, not the parsed bounds. The checks run from top to bottom and the
    // first clash found is the one reported, so a command line with several shows one at a time.
    if (!levels.empty() && !o.autoplay) return "--levels needs --autoplay";
    if (!levels.empty() && o.level > 0) return "--level and --levels cannot be used together";
    if (!levels.empty() && !o.record.empty()) return "--record keeps one level: not with --levels";
    // The simulated player, like a replay below, supplies its own play, so anything else that
    // steers the run or picks the level is refused.
    if (o.simulatedPlayerTo > 0 && (o.autoplay || !o.inputScript.empty() || o.level > 0 || !o.replay.empty()))
        return "--simulated-player plays by itself: no --autoplay, --input, --level or --replay with it";
    // A replay brings its own input, seed and level.
    if (!o.replay.empty() && (o.autoplay || !o.inputScript.empty() || o.level > 0 || !o.record.empty()))
        return "--replay plays a recording as it is: no --autoplay, --input, --level or --record with it";
    if (o.realTime && o.replay.empty()) return "--real-time goes with --replay";
    if (o.partial && o.replay.empty()) return "--partial goes with --replay";
    // Counts the uses of the option, since "--at 1" leaves the same value as the default.
    if (cli.count("--at") > 0 && o.screenshot.empty()) return "--at goes with --screenshot";
    return {};
}

}  // namespace

// Leaves exitNow empty when the game should go on. It is set after the help, after a usage error
// and after writing the manual page, and the caller should then stop with that code.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    std::string manPage, levels;
    // Declared after the result and the two strings it refers to, so it is destroyed before them.
    CLI::App cli{kSummary, "pelk-launch"};
    Describe(cli, result.options, manPage, levels);
    try {
        // The library reports a request for help by throwing too. Its Success type derives from
        // ParseError, so it has to be caught first; otherwise the help would end as a usage error.
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // Prints the help and returns the exit code that belongs to it, which is 0.
        result.exitNow = cli.exit(e);
        return result;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "pelk-launch: %s\nRun pelk-launch --help for the options.\n", e.what());
        result.exitNow = kExitUsage;
        return result;
    }
    Options& o = result.options;
    // The returned bool can be ignored, as the option's validator has already accepted this text
    // with the same function. "3-12" sets levelsFrom to 3 and levelsTo to 12.
    if (!levels.empty()) ParseLevelRange(levels, o.levelsFrom, o.levelsTo);
    // Done after parsing because it needs all the options at once; a single validator sees only
    // its own value.
    const std::string clash = Clash(o, cli, levels);
    if (!clash.empty()) {
        std::fprintf(stderr, "pelk-launch: %s\nRun pelk-launch --help for the options.\n", clash.c_str());
        result.exitNow = kExitUsage;
        return result;
    }
    if (!manPage.empty()) {
        std::ofstream out(manPage, std::ios::binary);
        out << ManualPage();
        // Closing flushes what is still buffered, so a full disk shows up in the stream's state
        // before it is tested. A file that could not be opened fails the same test.
        out.close();
        if (!out) std::fprintf(stderr, "pelk-launch: cannot write %s\n", manPage.c_str());
        result.exitNow = out ? kExitOk : kExitFailure;
    }
    return result;
}

std::string ManualPage() {
    // Describe needs somewhere to bind the options, but nothing is parsed here, so these stay at
    // their defaults and only the descriptions are read.
    Options unused;
    std::string manPage, levels;
    CLI::App cli{kSummary, "pelk-launch"};
    Describe(cli, unused, manPage, levels);

    std::string m;
    // Fixed text in this function carries its roff escapes already; text that comes from
    // elsewhere, such as the version, passes through Roff.
    m += ".TH PELK\\-LAUNCH 6 \"\" \"pelk\\-launch " + Roff(kPelkVersion) + "\" \"Games\"\n";
    m +=
        ".SH NAME\npelk\\-launch \\- a portrait 3D arcade game: launch a row of characters into the finish\n";
    m += ".SH SYNOPSIS\n.B pelk\\-launch\n[\\fIOPTION\\fR]...\n";
    m += ".SH DESCRIPTION\n"
         "Hold anywhere and the launcher swings every half second, throwing the next character of the "
         "row as a ragdoll; drag while holding to aim. Gates add to or multiply the counter above a "
         "character; every character must land in the finish, and a body that touches the grass fails "
         "the level.\n.PP\n"
         "With a display the game opens a portrait window; without one, or with \\fB\\-\\-headless\\fR, "
         "it plays without drawing and ends with one line:\n"
         ".IP\n.B level=N result=success|fail|none score=N frames=N resets=N wall=S\n";
    m += ".SH OPTIONS\n";
    std::vector<std::string> groups;
    for (const CLI::Option* opt : cli.get_options()) {
        const std::string& g = opt->get_group();
        // Keeps the groups in the order in which they first appear, each once. An option without a
        // group name gets no section and so stays out of the page.
        if (!g.empty() && std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    }
    for (const auto& group : groups) {
        m += ".SS " + group + "\n";
        for (const CLI::Option* opt : cli.get_options()) {
            if (opt->get_group() != group) continue;
            std::string names = opt->get_name(false, true);
            // Puts a space after each comma: "-h,--help" becomes "-h, --help". The search goes on
            // two characters later, past the comma and the new space; starting at the comma again
            // would find it forever.
            for (std::size_t at = names.find(','); at != std::string::npos; at = names.find(',', at + 2))
                names.replace(at, 1, ", ");
            m += ".TP\n\\fB" + Roff(names) + "\\fR";
            // Shows the value's name in italics for options that take one; a flag takes none.
            if (opt->get_items_expected_max() > 0) m += " \\fI" + Roff(opt->get_type_name()) + "\\fR";
            m += "\n" + Roff(opt->get_description()) + "\n";
        }
    }
    m += ".SH EXIT STATUS\n";
    // Reads the same table as the help's footer, so a new exit code needs a single entry to appear
    // in both.
    for (const auto& [code, meaning] : kExitCodes)
        m += ".TP\n.B " + std::string(code) + "\n" + Roff(meaning) + "\n";
    m += ".SH ENVIRONMENT\n"
         ".TP\n.B PELK_ASSETS\nThe assets folder, when \\fB\\-\\-assets\\fR is not given.\n"
         ".TP\n.B XDG_DATA_HOME\nThe saved progress lives in \\fI$XDG_DATA_HOME/pelk\\-launch/\\fR "
         "(default \\fI~/.local/share/pelk\\-launch/\\fR).\n"
         ".TP\n.B DISPLAY\nWithout it (nor WAYLAND_DISPLAY) the game plays headless.\n";
    m += ".SH FILES\n"
         ".TP\n.I ../share/pelk\\-launch/assets\nThe game's content, found beside the installed program "
         "(see \\fB\\-\\-version\\fR for the folder in use).\n";
    return m;
}
