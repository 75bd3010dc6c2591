// SPDX-License-Identifier: MIT
// `decode`: register bytes read out of firmware, back to the clocks they give.

#include "k7/core/decode.h"
#include "k7/cli/choice.h"
#include "k7/cli/commands.h"
#include "k7/cli/messages.h"
#include "k7/cli/subcommand.h"
#include "k7/core/c_export.h"
#include "k7/core/calculator.h"
#include "k7/core/decimal.h"
#include "k7/store/platform.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

namespace k7::cli {
namespace {

struct DecodeOptions {
    std::optional<std::string> family;
    std::optional<std::string> osc;
    std::optional<std::string> synr;
    std::optional<std::string> refdv;
    std::optional<std::string> postdiv;
    std::optional<std::string> fromHeader;
    Format format = Format::Text;
};

// A header is a screenful; anything much larger is not one, and reading it
// whole would only cost time.
constexpr std::size_t kMaxHeaderBytes = 1 << 20;

// Says what is wrong with a byte as the position and count options say it
// of theirs: a sign, a blank or a control character is named, not guessed at.
std::uint8_t ParseByteOption(std::string_view option, const std::string& text) {
    if (const auto b = ParseRegisterByte(text)) {
        return *b;
    }
    throw UsageError(RegisterByteError(option, text));
}

// What stands under a name that is no regular file, for the message.
std::string_view KindOf(const std::filesystem::file_status& status) {
    switch (status.type()) {
    case std::filesystem::file_type::directory:
        return "a directory";
    case std::filesystem::file_type::fifo:
        return "a FIFO";
    case std::filesystem::file_type::character:
        return "a character device";
    case std::filesystem::file_type::block:
        return "a block device";
    case std::filesystem::file_type::socket:
        return "a socket";
    default:
        break;
    }
    return "a special file";
}

// The header's text. A name that gives no readable header (none there, an
// empty name, a directory, a FIFO or device, a symlink loop, a name too
// long) is the user's mistake, status 2; a read error on a file that is
// there is the system's, status 3. The open does not block: a FIFO without a
// writer would otherwise hold the tool forever.
std::string ReadHeaderFile(const std::string& path) {
    const std::string option = "--from-header " + Quote(path);
    // Opening some special files has effects of its own: look before.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw UsageError(option + " is " + std::string(KindOf(status)) + ", not a regular file");
    }
    const platform::Descriptor fd{platform::OpenForReading(path)};
    if (fd.get() < 0) {
        const int e = errno;
        if (e == ENOENT || e == ENOTDIR || e == ELOOP || e == ENAMETOOLONG || e == EISDIR ||
            e == ENXIO) {
            throw UsageError(option + ": " + std::strerror(e));
        }
        throw SystemError("cannot read " + Quote(path) + ": " + std::strerror(e));
    }
    // The name may have changed between the look and the open.
    std::int64_t size = 0;
    if (platform::StatRegular(fd.get(), size) != 1) {
        throw UsageError(option + " is not a regular file");
    }
    std::string text;
    unsigned char buf[4096];
    for (;;) {
        const long n = platform::Read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw SystemError("cannot read " + Quote(path) + ": " + std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        text.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
        if (text.size() > kMaxHeaderBytes) {
            throw UsageError(option +
                             " is over 1 MiB: not a header that registers --format c wrote");
        }
    }
    return text;
}

struct Input {
    McuFamily family;
    std::string oscText;
    float osc;
    RegisterBytes bytes;
    std::optional<std::uint8_t> fdiv; // as a header defines it
};

Input ReadInput(const DecodeOptions& o) {
    const bool anyDirect = o.family || o.osc || o.synr || o.refdv || o.postdiv;
    if (o.fromHeader) {
        if (anyDirect) {
            throw UsageError("decode takes either --from-header or --family, --osc, --synr, "
                             "--refdv and --postdiv, not both");
        }
        const auto reading = ReadCHeader(ReadHeaderFile(*o.fromHeader));
        if (!reading.Setting) {
            throw UsageError("--from-header " + Quote(*o.fromHeader) + ": " + reading.Error);
        }
        const auto& s = *reading.Setting;
        return {s.Family, s.OscText, s.Osc, s.Bytes, s.Fdiv};
    }
    std::string missing;
    const std::pair<const std::optional<std::string>*, std::string_view> required[] = {
        {&o.family, "--family"}, {&o.osc, "--osc"},         {&o.synr, "--synr"},
        {&o.refdv, "--refdv"},   {&o.postdiv, "--postdiv"},
    };
    for (const auto& [value, name] : required) {
        if (!*value) {
            missing += (missing.empty() ? "" : ", ") + std::string(name);
        }
    }
    if (!missing.empty()) {
        throw UsageError("decode needs " + missing + " (or --from-header FILE)");
    }
    Input in{};
    in.family = ParseFamily(*o.family);
    in.osc = ParseFrequency(*o.osc, "--osc");
    in.oscText = OscillatorRecord(in.osc);
    in.bytes = {ParseByteOption("--synr", *o.synr), ParseByteOption("--refdv", *o.refdv),
                ParseByteOption("--postdiv", *o.postdiv)};
    return in;
}

void WriteText(const Input& in, const DecodedSetting& d, std::ostream& out) {
    const auto& v = d.Registers.View;
    for (const auto& [label, answer] : DecodeLines(d, in.oscText, kSep)) {
        out << label << std::string(12 - label.size(), ' ') << answer << '\n';
    }
    if (!v.Notice.empty()) {
        out << '\n';
        std::size_t begin = 0;
        const std::string_view notice = v.Notice;
        while (begin <= notice.size()) {
            const auto end = std::min(notice.find('\n', begin), notice.size());
            out << notice.substr(begin, end - begin) << '\n';
            begin = end + 1;
        }
    }
}

// One row for scripts, with the same figures as the text.
Table Record(const Input& in, const DecodedSetting& d) {
    const auto& v = d.Registers.View;
    const auto number = [](std::uint8_t b) { return Cell{static_cast<long long>(b)}; };
    const auto& w = d.KeptSetting;
    Table t;
    t.columns = {
        "family", "osc",     "syn",          "ref",         "post",         "synr",
        "refdv",  "postdiv", "bus",          "fbus",        "fvco",         "fref",
        "lock",   "fdiv",    "range_bits",   "written_syn", "written_ref",  "limits",
        "breaks", "window",  "window_index", "window_synr", "window_refdv", "window_postdiv",
        "notice"};
    t.rows.push_back({std::string(FamilyName(d.Family)),
                      in.oscText,
                      HexByteText(d.Bytes.Synr),
                      HexByteText(d.Bytes.Refdv),
                      HexByteText(d.Bytes.Postdiv),
                      number(d.Setting.Synr),
                      number(d.Setting.Refdv),
                      number(d.Setting.Postdiv),
                      BusChoiceText(d.Setting.Fbus, kSep),
                      d.Setting.Fbus,
                      v.FvcoText,
                      v.FrefText,
                      v.LockTimeText,
                      v.FdivText,
                      std::string(RangeBitsWord(d)),
                      v.SynText,
                      v.RefText,
                      std::string(LimitsWord(d)),
                      BreachesText(d, kSep),
                      std::string(WindowWord(d)),
                      w ? Cell{static_cast<long long>(*d.BusIndex + 1)} : Cell{NotApplicable{}},
                      w ? number(w->Synr) : Cell{NotApplicable{}},
                      w ? number(w->Refdv) : Cell{NotApplicable{}},
                      w ? number(w->Postdiv) : Cell{NotApplicable{}},
                      v.Notice});
    t.positions.push_back(1);
    return t;
}

// 0 when the setting lies inside the family's limits, 1 when it does not.
int RunDecode(const DecodeOptions& options, std::ostream& out) {
    const auto in = ReadInput(options);
    Calculator calc(kSep);
    calc.SetFamily(in.family);
    // The record reads back as the oscillator itself.
    calc.ChooseOscillator(OscillatorRecord(in.osc));
    auto decoded = calc.Decode(in.bytes);
    if (options.fromHeader) {
        CompareFdiv(decoded, in.fdiv);
    }
    if (options.format == Format::Text) {
        WriteText(in, decoded, out);
    } else {
        WriteTable(Record(in, decoded), options.format, out);
    }
    return decoded.InsideLimits() ? 0 : 1;
}

} // namespace

void RegisterDecode(CLI::App& app, Invocation& run) {
    auto options = std::make_shared<DecodeOptions>();
    auto* sub =
        app.add_subcommand("decode", "Register bytes (from firmware) back to the clocks they give");
    sub->add_option("--family", options->family, "K7RA, K7RB, K7RC, K7M or K7MV (any case)");
    sub->add_option("--osc", options->osc, "Oscillator frequency in MHz (decimal point '.')");
    sub->add_option("--synr", options->synr,
                    "SYNR byte, range field included: 0 to 255, decimal "
                    "(010 is 10) or 0x hexadecimal");
    sub->add_option("--refdv", options->refdv, "REFDV byte, range field included");
    sub->add_option("--postdiv", options->postdiv, "POSTDIV byte");
    sub->add_option("--from-header", options->fromHeader,
                    "A header that registers --format c wrote, instead of the five above");
    AddFormatOption(*sub, options->format);
    sub->footer(
        "Shows the bus clock, VCO, reference, lock time and FDIV of the setting in the "
        "window's texts; whether the range fields in SYNR and REFDV are those the window writes "
        "for it; whether the setting lies inside the family's limits (and if not, which it "
        "breaks and by how much); and which setting the window keeps for the same bus clock.\n"
        "Exit status 0 inside the limits, 1 outside, 2 bad usage or a --from-header name that "
        "gives no readable header (none there, an empty name, a directory, a FIFO or device, a "
        "symbolic link loop, a name too long), 3 for a read error on a header that is there.");
    sub->callback([options, &run] { run.status = RunDecode(*options, run.out); });
}

} // namespace k7::cli
