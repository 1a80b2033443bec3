/*
 * Turns front-end warning records into messages and writes warnings for places in the texts a
 * Warnings sink keeps. Each added text gets the next range of 32-bit offsets. source_of maps a
 * place back to its text by binary search, and line_of and write turn it into a line and a column.
 * report and report_front_end drop any repeat of an (offset, kind) pair, count every new one in
 * the batch and write only the first WARNING_LIMIT. finish_batch then writes the count and starts
 * the next batch. A text must be added before any place in it is reported.
 */
#include "lexer/warnings.hpp"

#include <algorithm>
#include <cstdio>

#include "lexer/lexer.hpp"
#include "lexer/utf8.hpp"

namespace quenra {

std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out.append(text);
    out += '"';
    return out;
}

namespace {

// A displayed source line longer than this is cut to a window around the place.
constexpr std::size_t DISPLAY_WIDTH = 160;
// Characters kept on each side of the place when a long line is cut: a 300-character line with its
// place at character 150 shows characters 80 to 220.
constexpr std::size_t DISPLAY_CONTEXT = 70;

// UTF-8 continuation bytes have the form 10xxxxxx; skipping them counts characters rather than
// bytes.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::uint64_t key_of(std::uint32_t offset, WarningKind kind) {
    // The offset sits above the 8 bits of the kind, so distinct (offset, kind) pairs never share a
    // key: offset 5 with kind 3 gives 0x503.
    return (std::uint64_t{offset} << 8) | static_cast<std::uint8_t>(kind);
}

// How a token is named in a message: punctuation and keywords as written.
std::string token_name(TokenKind kind) {
    // A Warning holds only the token's kind, not its text, so names, numbers and strings are named
    // by category.
    if (kind == TokenKind::Identifier) return "a name";
    if (kind == TokenKind::Integer || kind == TokenKind::Float) return "a number";
    if (kind == TokenKind::String) return "a string";
    if (kind == TokenKind::Eof) return "the end of the input";
    return quoted(token_kind_text(kind));
}

// Any closer other than ")" or "]" maps to "{", so this assumes one of the three closing brackets.
TokenKind opener_of(TokenKind closer) {
    if (closer == TokenKind::RightParen) return TokenKind::LeftParen;
    if (closer == TokenKind::RightBracket) return TokenKind::LeftBracket;
    return TokenKind::LeftBrace;
}

std::string code_point(char32_t c) {
    char buffer[16];
    // %04X pads to at least four hex digits, and longer code points print in full: 0x1F600 gives
    // "U+1F600". Sixteen bytes hold "U+", eight digits and the terminator.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// The cases go in order: three ASCII characters with advice, then other printable ASCII, then
// everything below 0xA0, then every other code point shown by its text and its code point.
std::string dropped_character(char32_t c) {
    if (c == '\'') return "dropped \"'\": strings take double quotes, as in \"text\"";
    if (c == '&') return "dropped \"&\": write \"and\" to require both conditions";
    if (c == '|') return "dropped \"|\": write \"or\" to accept either condition";
    if (c >= 0x21 && c < 0x7F) {
        return "dropped " + quoted(std::string(1, static_cast<char>(c))) +
               ": no token starts with this character";
    }
    // Everything left below 0xA0 lands here: the ASCII controls, 0x20 and 0x7F, and the C1 range
    // 0x80 to 0x9F. A tab, for example, gives "U+0009".
    if (c < 0x80 || (c >= 0x80 && c < 0xA0)) {
        return "dropped the control character " + code_point(c) + ": it starts no token";
    }
    std::string text;
    utf8::append(text, c);
    std::string shown = quoted(text) + " (" + code_point(c) + ")";
    // A character that may continue a name but start none gets the rule for how names start.
    if (continues_identifier(c)) {
        return "dropped " + shown + ": a name must start with an ASCII letter or \"_\"";
    }
    return "dropped " + shown + ": no token starts with this character";
}

// Every result is a string literal, so the returned view never dangles.
std::string_view form_text(FormFailure failure) {
    switch (failure) {
        case FormFailure::LetName:
            return "\"let\" statement left out: expected a name after \"let\"";
        case FormFailure::LetAssign:
            return "\"let\" statement left out: expected \"=\" after the name";
        case FormFailure::DefName:
            return "function definition left out: expected a name after \"def\"";
        case FormFailure::DefOpenParen:
            return "function definition left out: expected \"(\" after the name";
        case FormFailure::DefCloseParen:
            return "function definition left out: parameters are names separated by \",\"; "
                   "expected \")\"";
        case FormFailure::DefBrace:
            return "function definition left out: expected \"{\" after the parameters";
        case FormFailure::IfBrace:
            return "if statement left out: expected \"{\" after the condition";
        case FormFailure::WhileBrace:
            return "while statement left out: expected \"{\" after the condition";
        case FormFailure::ForName: return "for statement left out: expected a name after \"for\"";
        case FormFailure::ForIn:
            return "for statement left out: expected \"in\" after the loop variable";
        case FormFailure::ForBrace:
            return "for statement left out: expected \"{\" after what it loops over";
        case FormFailure::MatchBrace:
            return "match statement left out: expected \"{\" after the subject";
        case FormFailure::ArmArrow: return "match arm left out: expected \"=>\" after the pattern";
        case FormFailure::TryBrace: return "try statement left out: expected \"{\" after \"try\"";
        case FormFailure::TryCatch:
            return "try statement left out: expected \"catch\" after the try block";
        case FormFailure::CatchName:
            return "try statement left out: expected a name after \"catch\"";
        case FormFailure::CatchBrace:
            return "try statement left out: expected \"{\" after the name of \"catch\"";
        case FormFailure::GlobalName:
            return "global statement left out: expected a name after \"global\"";
    }
    // Reached when `code` holds a byte outside FormFailure, since it is cast from a raw field.
    return "statement left out";
}

std::string skipped_token(const Warning& warning) {
    std::string what = "skipped " + token_name(warning.token);
    // `code` is a raw byte; a value outside SkipContext falls through to the bare "skipped ...".
    switch (static_cast<SkipContext>(warning.code)) {
        case SkipContext::Statement:
            if (warning.token == TokenKind::Else) {
                return what + ": \"else\" must follow the \"}\" of an if statement";
            }
            return what + ": no statement starts with it";
        case SkipContext::List: return what + ": no expression starts with it, so 0 stands for it";
        case SkipContext::DictKey:
            return what + ": a dict key is a bare name followed by \":\", as in {name: 1}";
    }
    return what;
}

// Without a sink there are no line numbers, so the note is left out and the message still reads
// whole.
std::string line_note(const Warnings* sink, std::uint32_t offset) {
    if (sink == nullptr) return "";
    return " on line " + std::to_string(sink->line_of(offset));
}

}  // namespace

// Only front-end kinds get text here. The runtime kinds return an empty string, because the
// interpreter builds their messages. `sink` may be null and is used only for line notes and for
// looking at the source.
std::string describe(const Warning& warning, const Warnings* sink) {
    switch (warning.kind) {
        // The character travels in `other`, whose 32 bits hold any code point.
        case WarningKind::DroppedCharacter: return dropped_character(warning.other);
        case WarningKind::UnclosedString:
            return "string not closed: it runs to the end of the input";
        case WarningKind::UnclosedComment:
            return "comment \"/*\" not closed: it runs to the end of the input";
        case WarningKind::IntegerTooLarge:
            return "integer literal beyond the 64-bit range: it is read as a float";
        case WarningKind::DoubleSlash:
            return "\"//\" is two divisions, not a comment: comments start with \"#\"";
        case WarningKind::SkippedToken: return skipped_token(warning);
        case WarningKind::ElementAssign:
            return "an element or a member cannot be assigned: this " + token_name(warning.token) +
                   " is skipped and the value after it is discarded (build a new array or "
                   "dict and assign that to the variable)";
        case WarningKind::StatementLeftOut: {
            auto failure = static_cast<FormFailure>(warning.code);
            std::string text =
                std::string(form_text(failure)) + ", found " + token_name(warning.token);
            // Habits from other languages.
            bool condition = failure == FormFailure::IfBrace || failure == FormFailure::WhileBrace;
            // For example, "if x = 1 {" fails at IfBrace with "=" found, so a hint to write "=="
            // is added.
            if (condition && warning.token == TokenKind::Assign) {
                text += " (to compare, write \"==\")";
            } else if (failure == FormFailure::ForName && warning.token == TokenKind::LeftParen) {
                text += " (a loop over numbers reads for i in 0..10 { ... }, without brackets)";
            }
            return text;
        }
        case WarningKind::MissingOperand:
            if (warning.token == TokenKind::Eof) {
                return "missing operand at the end of the input: 0 is used in its place";
            }
            // i++: the second "+" stands where an operand should.
            if (warning.token == TokenKind::Plus && sink != nullptr &&
                sink->char_before(warning.offset) == '+') {
                return "missing operand before \"+\": 0 is used in its place (there is no "
                       "\"++\": write i += 1)";
            }
            return "missing operand before " + token_name(warning.token) +
                   ": 0 is used in its place";
        case WarningKind::ElseWithoutBrace:
            if (warning.token == TokenKind::If) {
                return "\"else if\" is not supported: the \"if\" after \"else\" is a separate "
                       "statement, so both branches may run (write else { if ... })";
            }
            return "\"else\" is not followed by \"{\": what follows is a separate statement that "
                   "runs whatever the condition";
        case WarningKind::UnclosedBracket:
            return token_name(warning.token) + " opened" + line_note(sink, warning.other) +
                   " is still open at the end of the input";
        case WarningKind::MissingCloser:
            return "expected " + token_name(static_cast<TokenKind>(warning.code)) +
                   " to close the " + token_name(opener_of(static_cast<TokenKind>(warning.code))) +
                   line_note(sink, warning.other) + ", found " + token_name(warning.token);
        case WarningKind::CallOfNonName:
            return "only a name can be called, as in f(x): this argument list is ignored";
        case WarningKind::LoneDot:
            return "\".\" must be followed by a name: the \".\" is skipped, found " +
                   token_name(warning.token);
        case WarningKind::DictEntryLeftOut:
            return "dict entry left out: expected \":\" after the key, found " +
                   token_name(warning.token);
        case WarningKind::BreakOutsideLoop: {
            // Bit 1 of `code` picks "continue" over "break", and bit 2 picks the message for a
            // jump that ends the function: code 3 gives "continue" with that wording.
            std::string word = warning.code & 1 ? "\"continue\"" : "\"break\"";
            if (warning.code & 2) {
                return word +
                       " outside a loop: it ends the function, and then acts on a loop "
                       "of the caller";
            }
            return word +
                   " outside a loop: it stays in force, and from then on every block "
                   "runs only its first statement";
        }
        case WarningKind::UnknownFunction:
        case WarningKind::EmptyVariable:
        case WarningKind::NullOperator:
        case WarningKind::NullComparison:
        case WarningKind::BuiltinArgument:
        case WarningKind::ArgumentCount:
        case WarningKind::OuterUnchanged:
        case WarningKind::NoPresent:
        case WarningKind::ValueUnused:
        case WarningKind::MissingElement:
        case WarningKind::ForOverNonArray:
        case WarningKind::NotRunBecauseMain:
        // Runtime kinds have no front-end message.
        case WarningKind::RunStopped: break;
    }
    return "";
}

// Each text starts one past the end of the one before, so the end-of-input place of each text
// belongs to that text alone. A 10-byte first text gets offsets 0 to 10, and the next text starts
// at 11. Once offsets pass UINT32_MAX, later texts share the base UINT32_MAX. A deque keeps
// earlier texts in place, so views returned earlier and Source pointers stay valid.
std::string_view Warnings::add_source(std::string name, std::string text) {
    std::uint64_t base = 0;
    if (!sources_.empty()) {
        const Source& last = sources_.back();
        // One place past the end of each text (its end of input) belongs to it.
        base = std::uint64_t{last.base} + last.text.size() + 1;
    }
    if (base > UINT32_MAX) base = UINT32_MAX;
    sources_.push_back(Source{
        std::move(name), std::move(text), static_cast<std::uint32_t>(base), {}, SIZE_MAX, 0, 1});
    return sources_.back().text;
}

const Warnings::Source* Warnings::source_of(std::uint32_t offset) const {
    // The first text whose base lies past the place follows the text that holds it. Because the
    // first base is 0, the result is null only when no text has been added, and places past the
    // last text map to that text.
    auto after = std::upper_bound(
        sources_.begin(), sources_.end(), offset,
        [](std::uint32_t place, const Source& source) { return place < source.base; });
    if (after == sources_.begin()) return nullptr;
    return &*(after - 1);
}

std::uint32_t Warnings::line_of(std::uint32_t offset) const {
    const Source* source = source_of(offset);
    if (source == nullptr) return 1;
    // Built once per text and kept; every line start is recorded, 0 being the first.
    if (source->line_starts.empty()) {
        source->line_starts.push_back(0);
        for (std::size_t i = 0; i < source->text.size(); ++i) {
            if (source->text[i] == '\n') {
                source->line_starts.push_back(
                    static_cast<std::uint32_t>(std::min<std::size_t>(i + 1, UINT32_MAX)));
            }
        }
    }
    std::uint32_t relative = offset - source->base;
    auto after = std::upper_bound(source->line_starts.begin(), source->line_starts.end(), relative);
    return static_cast<std::uint32_t>(after - source->line_starts.begin());
}

std::uint32_t Warnings::name_beside(std::uint32_t offset, std::string_view name, bool after,
                                    std::size_t skip) const {
    const Source* source = source_of(offset);
    if (source == nullptr || name.empty()) return offset;
    std::string_view text = source->text;
    // With `after` unset, for text "x = 1", place 2 and name "x": i moves back over the blank to
    // 1, text[0..1) is "x", and the result is base + 0.
    std::size_t i = offset - source->base;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (after) {
        i += skip;
        while (i < text.size() && blank(text[i])) ++i;
        if (i < text.size() && text.substr(i, name.size()) == name)
            return static_cast<std::uint32_t>(source->base + i);
        return offset;
    }
    while (i > 0 && i <= text.size() && blank(text[i - 1])) --i;
    if (i >= name.size() && i <= text.size() && text.substr(i - name.size(), name.size()) == name)
        return static_cast<std::uint32_t>(source->base + i - name.size());
    return offset;
}

bool Warnings::written_at(std::uint32_t offset, std::string_view text) const {
    const Source* source = source_of(offset);
    // The end-of-input place is allowed; its substring is empty, so it only matches an empty
    // `text`.
    if (source == nullptr || offset - source->base > source->text.size()) return false;
    std::string_view source_text = source->text;
    return source_text.substr(offset - source->base).starts_with(text);
}

char Warnings::char_before(std::uint32_t offset) const {
    const Source* source = source_of(offset);
    if (source == nullptr) return '\0';
    std::uint32_t at = offset - source->base;
    return at > 0 && at <= source->text.size() ? source->text[at - 1] : '\0';
}

bool Warnings::is_new(std::uint32_t offset, WarningKind kind) const {
    // Uses the same key as report, so a true result means report would write the message, within
    // the limit.
    return seen_.find(key_of(offset, kind)) == seen_.end();
}

void Warnings::report(std::uint32_t offset, WarningKind kind, std::string_view message) {
    // A repeat is dropped even across batches, since finish_batch never clears seen_. Past the
    // limit a warning is still counted and marked, only not written.
    if (!seen_.insert(key_of(offset, kind)).second) return;
    if (batch_count_ < WARNING_LIMIT) write(offset, message);
    ++batch_count_;
}

void Warnings::report_front_end(std::vector<Warning> warnings) {
    // A stable sort keeps warnings at the same offset in the order they were found.
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const Warning& a, const Warning& b) { return a.offset < b.offset; });
    for (const Warning& warning : warnings) {
        // Brackets left open all meet at the end of the input: each is its own place.
        bool open = warning.kind == WarningKind::UnclosedBracket;
        // Every open bracket is reported at the end of the input, so each one is keyed by where it
        // opened.
        if (!seen_.insert(key_of(open ? warning.other : warning.offset, warning.kind)).second)
            continue;
        // Passing this sink lets messages name the line of an opening bracket.
        if (batch_count_ < WARNING_LIMIT) write(warning.offset, describe(warning, this));
        ++batch_count_;
    }
}

void Warnings::finish_batch() {
    if (batch_count_ > 0) {
        std::string line =
            std::to_string(batch_count_) + (batch_count_ == 1 ? " warning" : " warnings");
        // For example, 130 gives "130 warnings (the first 100 shown)".
        if (batch_count_ > WARNING_LIMIT) {
            line += " (the first " + std::to_string(WARNING_LIMIT) + " shown)";
        }
        writer_(line + "\n");
    }
    batch_count_ = 0;
}

void Warnings::write(std::uint32_t offset, std::string_view message) {
    const Source* source = source_of(offset);
    if (source == nullptr) {
        writer_(std::string("warning: ") + std::string(message) + "\n");
        return;
    }
    // Places past the text are clamped to its end.
    std::size_t relative = std::min<std::size_t>(offset - source->base, source->text.size());
    // The end of the input is shown just past the last character, not on the empty
    // line after a final line break.
    if (relative == source->text.size()) {
        while (relative > 0 &&
               (source->text[relative - 1] == '\n' || source->text[relative - 1] == '\r'))
            --relative;
        offset = static_cast<std::uint32_t>(source->base + relative);
    }
    // line_of also builds line_starts, which the next line indexes, so it must come first.
    std::uint32_t line = line_of(offset);
    std::size_t start = source->line_starts[line - 1];
    std::size_t end = source->text.find('\n', start);
    if (end == std::string::npos) end = source->text.size();
    // With CRLF line ends the "\r" is left out of the shown line.
    if (end > start && source->text[end - 1] == '\r') --end;
    // A place on the "\n" after an "\r" would lie past the cut end, so it is pulled back to the
    // end.
    if (relative > end) relative = end;
    // Columns count characters from the line's start. Places come mostly in source
    // order, so the count goes on from the last place when it is on the same line:
    // a long line with many warnings is walked once, not once per warning.
    std::size_t from = start, column = 1;
    // The count resumes only on the same line, at or before this place; a place earlier on the
    // line starts again from the line's start.
    if (source->column_line == start && source->column_at <= relative) {
        from = source->column_at;
        column = source->column;
    }
    for (std::size_t i = from; i < relative; ++i) {
        // For "é=" with the place at "=" (byte 2), the two bytes of "é" count once, giving column
        // 2.
        if (!is_continuation(source->text[i])) ++column;
    }
    source->column_line = start;
    source->column_at = relative;
    source->column = column;
    std::string text = source->name + ":" + std::to_string(line) + ":" + std::to_string(column) +
                       ": warning: " + std::string(message) + "\n";

    // The line, cut to a window of characters around the place when it is long, and
    // a caret under the place.
    std::size_t first = start, last = end;
    // The window steps whole characters, so it never starts or ends inside a UTF-8 sequence.
    if (end - start > DISPLAY_WIDTH) {
        first = relative;
        for (std::size_t n = 0; n < DISPLAY_CONTEXT && first > start; ++n) {
            do --first;
            while (first > start && is_continuation(source->text[first]));
        }
        last = relative;
        for (std::size_t n = 0; n < DISPLAY_CONTEXT && last < end; ++n) {
            do ++last;
            while (last < end && is_continuation(source->text[last]));
        }
    }
    // The caret line begins with as many spaces as the "..." prefix so the two lines align.
    std::string display = first > start ? "..." : "";
    std::string marks(display.size(), ' ');
    for (std::size_t i = first; i < last; ++i) {
        char c = source->text[i];
        bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        // Control bytes other than tab would upset the terminal, so they show as "?".
        display += control && c != '\t' ? '?' : c;
        // One mark per character before the place, with a tab copied as a tab, so the caret
        // expands the same way as the shown line.
        if (i < relative && !is_continuation(c)) marks += c == '\t' ? '\t' : ' ';
    }
    if (last < end) display += "...";
    text += display + "\n" + marks + "^\n";
    writer_(text);
}

}  // namespace quenra
