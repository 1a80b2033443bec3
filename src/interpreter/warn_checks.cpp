// The run-time checks of --warn. The evaluator reaches them only when a warning
// sink is set, through one untaken branch at each place; nothing here evaluates
// anything, so a run with warnings does exactly what a run without them does.
#include <algorithm>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "interpreter/builtins.hpp"
#include "interpreter/dict.hpp"
#include "interpreter/interpreter.hpp"
#include "interpreter/operators.hpp"
#include "lexer/warnings.hpp"

namespace quenra {

namespace {

// A kind as a learner reads it: with an article, and the graphics kinds by name
// (typeof says "unknown" for them, which would not help here).
std::string a_kind(ValueKind kind) {
    // Maps each kind to the phrase a warning uses, article included, so messages read as sentences
    // such as "gives null for a number and a string".
    switch (kind) {
        case Value::Number: return "a number";
        case Value::Float: return "a float";
        case Value::String: return "a string";
        case Value::Boolean: return "a boolean";
        case Value::Array: return "an array";
        case Value::Dict: return "a dict";
        case Value::Function: return "a function";
        case Value::Rect: return "a rectangle";
        case Value::Color: return "a colour";
        case Value::Circle: return "a circle";
        case Value::Triangle: return "a triangle";
        case Value::Null: return "null";
        case Value::Error: return "an error";
    }
    // Reached only for a kind value that none of the cases name; the message then still reads as a
    // sentence.
    return "a value";
}

// Gives the operator as it is written in source. Besides appearing in messages, its length tells
// `name_beside` how far an operand stands from the operator, so each spelling must match the
// source exactly ("**" is two characters, "and" three).
std::string_view op_text(BinaryOp op) {
    switch (op) {
        case BinaryOp::Add: return "+";
        case BinaryOp::Sub: return "-";
        case BinaryOp::Mul: return "*";
        case BinaryOp::Div: return "/";
        case BinaryOp::Mod: return "%";
        case BinaryOp::Pow: return "**";
        case BinaryOp::Eq: return "==";
        case BinaryOp::Ne: return "!=";
        case BinaryOp::Lt: return "<";
        case BinaryOp::Gt: return ">";
        case BinaryOp::Le: return "<=";
        case BinaryOp::Ge: return ">=";
        case BinaryOp::And: return "and";
        case BinaryOp::Or: return "or";
        // A binary node that names no operator still gets a readable phrase instead of an empty
        // one.
        case BinaryOp::None: return "the operator";
    }
    return "the operator";
}

// Numbers and floats are the only numeric kinds; operator_advice and check_negate both rely on
// this pair.
bool is_numeric(ValueKind kind) { return kind == Value::Number || kind == Value::Float; }

// Why an operator gives null for these kinds, with what to write instead.
std::string operator_advice(BinaryOp op, ValueKind left, ValueKind right) {
    // Builds the base sentence, then appends the advice of the first case that fits, so the order
    // of the tests decides the advice. For example, "<" with a string and a number skips the
    // mixed-numeric and and/or cases and stops at the ordering case.
    std::string text =
        quoted(op_text(op)) + " gives null for " + a_kind(left) + " and " + a_kind(right);
    // Both numeric yet different means one number and one float, as in 2 + 0.5; this is told
    // before any other advice because it is the usual cause.
    if (is_numeric(left) && is_numeric(right) && left != right) {
        return text +
               ": numbers and floats do not mix; make both floats (write 2.0 for 2, or "
               "pow(n, 1) for a number n) or both numbers (round(x), floor(x) or ceil(x))";
    }
    // Any null result of "and" or "or" lands here, whatever the kinds, before the string cases
    // below can claim it.
    if ((op == BinaryOp::And || op == BinaryOp::Or)) {
        return text + ": \"and\" and \"or\" take two booleans (write x != 0 for a number)";
    }
    bool text_and_number = (left == Value::String && is_numeric(right)) ||
                           (is_numeric(left) && right == Value::String);
    bool ordering =
        op == BinaryOp::Lt || op == BinaryOp::Gt || op == BinaryOp::Le || op == BinaryOp::Ge;
    // Comparing input() text with a number by order, as in answer < 10 where answer came from
    // input().
    if (ordering && text_and_number) {
        return text +
               ": a text and a number have no order; input() gives a text, so turn its "
               "digits into a number first (a loop over split(answer, \"\"))";
    }
    // Equality of a text and a number; the advice turns the number into text with concat so both
    // sides are texts.
    if ((op == BinaryOp::Eq || op == BinaryOp::Ne) && text_and_number) {
        return text +
               ": a text is never compared with a number; input() gives a text, so compare "
               "texts, as in concat(n) == answer";
    }
    // Reached by "+" with a string on either side that the cases above did not take, such as "a" +
    // 1; a string on both sides also stops here, not at the next case.
    if (op == BinaryOp::Add && (left == Value::String || right == Value::String)) {
        return text + ": to join a value to a text, write concat(a, b)";
    }
    // Two strings with an operator other than "+", since "+" was taken above: "-", "*", "<" and
    // the rest.
    if (left == Value::String && right == Value::String) {
        return text +
               ": strings can only be joined with \"+\" and compared with \"==\" and "
               "\"!=\"";
    }
    // An array on the left of "+", as in a + 5, told as an attempt to append.
    if (op == BinaryOp::Add && left == Value::Array) {
        return text + ": to add an element, write a = push(a, x)";
    }
    // A boolean on the left ordered against a number is what a chained comparison leaves: 1 < x <
    // 5 first makes the boolean 1 < x, then compares it with 5.
    if (ordering && left == Value::Boolean && is_numeric(right)) {
        return text + ": a < b < c compares the boolean a < b with c (write a < b and b < c)";
    }
    // No advice fits: only the base sentence is given.
    return text;
}

// Edit distance between two names, a swap of neighbours counting as one edit;
// gives up (returning `limit` + 1) when the lengths alone are too far apart.
std::size_t distance(std::string_view a, std::string_view b, std::size_t limit) {
    // The length difference alone is a lower bound on the edit distance, so a larger gap cannot
    // come within `limit`. Example: "ab" against "abcdef" with limit 1 returns 2 at once.
    if (a.size() > b.size() + limit || b.size() > a.size() + limit) return limit + 1;
    // The (a+1) by (b+1) table is kept flat in one vector, row by row; `at(i, j)` is the distance
    // between the first i characters of a and the first j of b.
    std::size_t width = b.size() + 1;
    std::vector<std::size_t> d((a.size() + 1) * width);
    auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * width + j]; };
    // Turning i characters into none, or none into j, takes that many deletions or insertions.
    for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            // The cheapest of a deletion, an insertion, or a substitution (free when the
            // characters match).
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            // Two neighbours swapped count as one edit: "pirnt" against "print" reaches 1 here
            // instead of the 2 that two substitutions cost.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    // Past the early exit there is no cap, so the result may exceed `limit`; the caller compares
    // it with its own bound.
    return at(a.size(), b.size());
}

// ASCII case folding only: letters outside A to Z must match exactly.
bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The closest of `candidates` to `name`: a change of case first, then the fewest
// edits, at most a third of the name's length (and at least one).
class Closest {
public:
    // The edit budget grows with the name: "prnt" (4 letters) allows 1 edit, "lenght" (6) allows
    // 2, and any name under 6 letters still allows 1.
    explicit Closest(std::string_view name)
        : name_(name), limit_(std::max<std::size_t>(1, name.size() / 3)) {}
    // Candidates are offered one at a time; only the best seen so far is kept, so the order of
    // offers matters on ties.
    void offer(std::string_view candidate) {
        // One- and two-letter names are too alike for a guess to help.
        if (candidate == name_ || name_.size() < 3 || candidate.size() < 3) return;
        // Long texts (string literals share the symbol table) are no names to offer.
        if (candidate.size() > name_.size() + limit_) return;
        // A change of case alone scores 0 and any edit scores distance plus 1, so "Print" for
        // "print" beats every candidate one edit away.
        std::size_t score =
            same_ignoring_case(candidate, name_) ? 0 : distance(name_, candidate, limit_) + 1;
        // `score <= limit_ + 1` keeps only candidates within the edit budget; the strict `<` keeps
        // the first of equally close candidates, which in similar_name means a built-in wins over
        // a variable.
        if (score <= limit_ + 1 && score < best_score_) {
            best_score_ = score;
            best_ = candidate;
        }
    }
    // An empty suggestion lets callers append the result to a message unconditionally.
    std::string suggestion() const {
        return best_.empty() ? "" : " (did you mean " + quoted(best_) + "?)";
    }

private:
    std::string_view name_;
    std::size_t limit_;
    // Starts above any real score so the first candidate within the budget is taken.
    std::size_t best_score_ = SIZE_MAX;
    std::string best_;
};

// What each argument of a built-in must be, for the built-ins that give null (or
// do nothing) when an argument does not fit: one mask of kinds per argument.
constexpr std::uint32_t bit(ValueKind kind) { return 1u << static_cast<unsigned>(kind); }
// Each kind owns the bit at its enumerator's position, so a mask names a set of kinds and one AND
// tests membership.
constexpr std::uint32_t NUMERIC = bit(Value::Number) | bit(Value::Float);
constexpr std::uint32_t SHAPE = bit(Value::Rect) | bit(Value::Circle) | bit(Value::Triangle);
// The six arguments of triangle are the most any entry of needs_of lists; the kind and integer
// arrays of call_builtin_watched have this size too.
constexpr std::size_t MAX_CHECKED_ARGUMENTS = 6;

struct ArgumentNeeds {
    std::uint32_t masks[MAX_CHECKED_ARGUMENTS];
};

// One mask per argument, in argument order; the masks a case leaves out are zero-initialised, and
// zero means the argument is not checked. Slice, for instance, yields string, numeric, numeric and
// then three zeros.
ArgumentNeeds needs_of(BuiltinId id) {
    switch (id) {
        case BuiltinId::Len: return {{bit(Value::String) | bit(Value::Array) | bit(Value::Dict)}};
        case BuiltinId::Push:
        case BuiltinId::Pop:
        case BuiltinId::Reverse: return {{bit(Value::Array)}};
        case BuiltinId::Abs:
        case BuiltinId::Sqrt:
        case BuiltinId::Ceil:
        case BuiltinId::Floor:
        case BuiltinId::Round: return {{NUMERIC}};
        case BuiltinId::Pow:
        case BuiltinId::RandomRange:
        case BuiltinId::Window: return {{NUMERIC, NUMERIC}};
        case BuiltinId::Upper:
        case BuiltinId::Lower: return {{bit(Value::String)}};
        case BuiltinId::Slice: return {{bit(Value::String), NUMERIC, NUMERIC}};
        case BuiltinId::Rect: return {{NUMERIC, NUMERIC, NUMERIC, NUMERIC}};
        case BuiltinId::Color:
        case BuiltinId::Circle: return {{NUMERIC, NUMERIC, NUMERIC}};
        case BuiltinId::Triangle: return {{NUMERIC, NUMERIC, NUMERIC, NUMERIC, NUMERIC, NUMERIC}};
        case BuiltinId::Fill:
        case BuiltinId::Draw: return {{SHAPE, bit(Value::Color)}};
        // These built-ins accept arguments of any kind, or kinds that vary by position, so no
        // argument is checked; min and max get their own check after the call.
        case BuiltinId::Min:
        case BuiltinId::Max:
        case BuiltinId::Random:
        case BuiltinId::Print:
        case BuiltinId::Input:
        case BuiltinId::Split:
        case BuiltinId::Concat:
        case BuiltinId::Contains:
        case BuiltinId::Typeof:
        case BuiltinId::IsNumber:
        case BuiltinId::IsString:
        case BuiltinId::IsArray:
        case BuiltinId::IsDict:
        case BuiltinId::IsOpen:
        case BuiltinId::Present:
        case BuiltinId::Clear:
        case BuiltinId::WindowWidth:
        case BuiltinId::WindowHeight:
        case BuiltinId::None: break;
    }
    // All masks zero: call_builtin_watched then checks no argument of the call.
    return {{0}};
}

// Turns a mask from needs_of back into words. The last line serves the one remaining mask needs_of
// produces, the one for len (string, array or dict).
std::string need_text(std::uint32_t mask) {
    if (mask == NUMERIC) return "a number or a float";
    if (mask == SHAPE) return "a rectangle, circle or triangle";
    if (mask == bit(Value::Color)) return "a colour (from color(r, g, b))";
    if (mask == bit(Value::Array)) return "an array";
    if (mask == bit(Value::String)) return "a string";
    return "a string, an array or a dict";
}

// Zero-based: index 0 reads as "first".
std::string ordinal(std::size_t index) {
    static const char* const WORDS[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
    return index < std::size(WORDS) ? WORDS[index] : "argument " + std::to_string(index + 1);
}

}  // namespace

// Built-ins are offered first, so on a tie Closest prefers them. Then every symbol whose record
// holds a value is offered, and that value is what a read finds now, a local of the running call
// or a global.
std::string Interpreter::similar_name(std::string_view name, bool functions) const {
    Closest closest(name);
    for (std::size_t i = 0; i < BUILTIN_COUNT; ++i) {
        closest.offer(builtin_entry(static_cast<BuiltinId>(i)).name);
    }
    for (SymbolId id = 0; id < bindings_.size(); ++id) {
        const Value& value = bindings_[id].value;
        // A name that holds nothing would be no better guess than the mistyped one; with
        // `functions` only names holding a function value are offered, as for a call.
        if (value.is(Value::Null) || (functions && !value.is(Value::Function))) continue;
        closest.offer(symbols_.text(id));
    }
    return closest.suggestion();
}

// Tries explanations from the most specific to the most general and gives the first that fits: a
// number written with an exponent, a built-in named without parentheses, a word from another
// language, a variable that only lived inside a function, then a similar name.
std::string Interpreter::empty_name_message(SymbolId id, std::uint32_t offset) const {
    const std::string& name = symbols_.text(id);
    // 1e3 is the number 1 followed by the name e3: literals have no exponent part.
    bool exponent =
        name.size() > 1 && (name[0] == 'e' || name[0] == 'E') &&
        std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The character just before the name in the source: a digit there means the name was split
    // from a number literal.
    char before = warnings_->char_before(offset);
    // "1e3" is read as the number 1 followed by the name "e3": a name of e followed only by
    // digits, right after a digit, is told as an exponent.
    if (exponent && before >= '0' && before <= '9')
        return quoted(name) +
               " holds nothing here, so it reads as null: numbers are written without an "
               "exponent, so the number ends before it (write the number out in full, as "
               "1000.0 for 1e3)";
    // A built-in written without its parentheses (print "hi") is read as a variable.
    if (find_builtin(name) != BuiltinId::None)
        return quoted(name) + " is a built-in function, not a variable: without parentheses " +
               "it is not called and reads as null (write " + name + "(...))";
    // The base sentence every later case extends.
    std::string message = quoted(name) + " holds nothing here, so it reads as null";
    // Words other languages use where this one has its own.
    static const struct {
        std::string_view word;
        std::string_view advice;
    } OTHER_LANGUAGES[] = {
        {"var", "variables need no declaration: write x = 5, or let x = 5"},
        {"const", "variables need no declaration: write x = 5, or let x = 5"},
        {"local", "variables need no declaration: write x = 5, or let x = 5"},
        {"function", "functions are defined with def, as in def add(a, b) { ... }"},
        {"func", "functions are defined with def, as in def add(a, b) { ... }"},
        {"fn", "functions are defined with def, as in def add(a, b) { ... }"},
        {"elif", "there is no elif: write else { if ... { ... } }"},
        {"elsif", "there is no elsif: write else { if ... { ... } }"},
        {"elseif", "there is no elseif: write else { if ... { ... } }"},
        {"nil", "nothing is written null"},
        {"None", "nothing is written null"},
        {"undefined", "nothing is written null"},
        {"True", "the booleans are written true and false"},
        {"False", "the booleans are written true and false"},
    };
    // Exact, case-sensitive match: "None" is listed but "none" is not.
    for (const auto& entry : OTHER_LANGUAGES) {
        if (entry.word == name) return message + " (" + std::string(entry.advice) + ")";
    }
    // Set by a function as its own variable, which went when the call returned.
    auto setter = local_setters_.find(id);
    // The name was set as its own variable by some function. If the innermost running call is that
    // same function, the call has not yet set it at the point of this read, so the "ends when the
    // call returns" advice would not fit and is skipped.
    if (setter != local_setters_.end() &&
        (calls_.empty() || calls_.back().callee != setter->second)) {
        const std::string& function = symbols_.text(setter->second);
        return message + " (function " + quoted(function) + " sets a " + quoted(name) +
               " of its own, which ends when the call returns: write global " + name + " in " +
               quoted(function) + " to keep it)";
    }
    // Last resort: a near name among the built-ins and the names holding a value, or nothing
    // appended.
    return message + similar_name(name, false);
}

// A read of a variable that holds nothing. `null` written as a name is skipped, since comparisons
// with it get their own warning in check_binary.
void Interpreter::warn_read(const Node& variable) {
    const std::string& name = symbols_.text(variable.name);
    // "null" is how learners write nothing; comparing with it is reported on its own.
    if (name == "null" || !warnings_->is_new(variable.offset, WarningKind::EmptyVariable)) return;
    warnings_->report(variable.offset, WarningKind::EmptyVariable,
                      empty_name_message(variable.name, variable.offset));
}

// Reports a null read and still hands back the value found, so the checked run reads exactly what
// the normal run reads.
Value Interpreter::read_checked(const Node& node) {
    const Value& value = peek(node.name);
    if (value.is(Value::Null)) warn_read(node);
    return value;
}

// The operand is evaluated once, as in a normal run; the check only looks at the value before it
// is negated.
Value Interpreter::negate_checked(const Node& node) {
    Value operand = evaluate(*node.left);
    check_negate(node, operand);
    return negate(operand);
}

// The result is computed exactly as in a normal run, then inspected; the offset used is the
// operator's own.
Value Interpreter::binary_leaves_checked(const Node& node, const Value& left, const Value& right) {
    Value result = binary_operation(left, node.op, right);
    check_binary(node, node.op, left.kind(), right.kind(), result, node.offset);
    return result;
}

// A null comparison is reported whatever the result, and ends the check. Otherwise nothing is said
// unless the result is null, and then the check looks for a cause: an empty variable operand is
// told at its own place, an operand already told by its own read is left alone, and only then is
// the operator's advice given.
void Interpreter::check_binary(const Node& node, BinaryOp op, ValueKind left, ValueKind right,
                               const Value& result, std::uint32_t offset, bool leaves) {
    bool equality = op == BinaryOp::Eq || op == BinaryOp::Ne;
    if (equality && (left == Value::Null || right == Value::Null)) {
        warnings_->report(offset, WarningKind::NullComparison,
                          quoted(op_text(op)) +
                              " with null gives null, never true or false: to test whether "
                              "a value is null, write typeof(x) == \"null\"");
        return;
    }
    // A non-null result means the operator worked: no warning.
    if (!result.is(Value::Null)) return;
    // An operand read from a variable that holds nothing: that is the mistake.
    if (leaves) {
        // Nodes with a variable operand read it in place, so no read_checked call has reported an
        // empty one; it is reported here. The left operand is preferred when both are empty.
        bool left_variable =
            node.kind == NodeKind::BinaryVarVar || node.kind == NodeKind::BinaryVarConst;
        bool right_variable =
            node.kind == NodeKind::BinaryVarVar || node.kind == NodeKind::BinaryConstVar;
        // A placeholder; only read once `found` is set.
        SymbolId empty = 0;
        bool found = false, after = false;
        if (left_variable && left == Value::Null) {
            empty = node.name;
            found = true;
        } else if (right_variable && right == Value::Null) {
            empty = node.other;
            found = after = true;
        }
        if (found) {
            // The operand has no place of its own in the node: it stands beside the
            // operator in the source.
            const std::string& name = symbols_.text(empty);
            // The operand node has no offset of its own, so its place is worked out from the
            // operator's place, the name, which side it stands on (`after` for the right) and the
            // operator's length.
            std::uint32_t at = warnings_->name_beside(offset, name, after, op_text(op).size());
            if (name == "null" || !warnings_->is_new(at, WarningKind::EmptyVariable)) return;
            warnings_->report(at, WarningKind::EmptyVariable, empty_name_message(empty, at));
            return;
        }
        // A variable child has been reported where it stands.
        bool left_read = node.kind == NodeKind::Binary && node.left->kind == NodeKind::Variable;
        bool right_read = node.kind == NodeKind::Binary && node.right->kind == NodeKind::Variable;
        if ((left_read && left == Value::Null) || (right_read && right == Value::Null)) return;
    }
    // One operator warning per place and kind, however often the expression runs.
    if (!warnings_->is_new(offset, WarningKind::NullOperator)) return;
    warnings_->report(offset, WarningKind::NullOperator, operator_advice(op, left, right));
}

// The left kind is taken before `left` is moved into apply_binary, after which it can no longer be
// asked.
Value Interpreter::apply_checked(const Node& node, Value left, const Value& right) {
    ValueKind left_kind = left.kind();
    Value result = apply_binary(std::move(left), node.op, right);
    check_binary(node, node.op, left_kind, right.kind(), result, node.offset);
    return result;
}

// A null operand is left unreported: null passing through is reported where it came from.
void Interpreter::check_negate(const Node& node, const Value& operand) {
    if (is_numeric(operand.kind()) || operand.is(Value::Null)) return;
    warnings_->report(node.offset, WarningKind::NullOperator,
                      "\"-\" gives null for " + a_kind(operand.kind()) +
                          ": only numbers and floats can be negated");
}

// `found` is what the called name holds: null means nothing is bound to it, anything else is a
// value that is not a function.
void Interpreter::warn_call(const Node& call, const Value& found) {
    if (!warnings_->is_new(call.offset, WarningKind::UnknownFunction)) return;
    const std::string& name = symbols_.text(call.name);
    std::string message;
    // Only function values and built-ins are offered as "did you mean", since a call is meant.
    if (found.is(Value::Null)) {
        message = "call of " + quoted(name) +
                  ", which is neither a built-in nor a function: it gives null and its "
                  "arguments are not evaluated" +
                  similar_name(name, true);
    } else {
        message = quoted(name) + " holds " + a_kind(found.kind()) +
                  ", not a function: the call gives null and its arguments are not evaluated";
    }
    warnings_->report(call.offset, WarningKind::UnknownFunction, message);
}

// A parameter left without an argument is not bound, so under dynamic scope it
// reads whatever its name holds outside the call: rarely what the author meant.
void Interpreter::check_argument_count(const Node& call, const UserFunction& callee,
                                       std::size_t given) {
    // A call with exactly as many arguments as parameters, or one already reported at this place,
    // gives no warning.
    std::size_t wanted = callee.params.size();
    if (given == wanted || !warnings_->is_new(call.offset, WarningKind::ArgumentCount)) return;
    std::string message = quoted(symbols_.text(call.name)) + " takes " + std::to_string(wanted) +
                          (wanted == 1 ? " argument" : " arguments") + ", not " +
                          std::to_string(given) + ": ";
    // Extra arguments: the message only counts them, as in "the extra 2 are evaluated and then
    // ignored".
    if (given > wanted) {
        std::size_t extra = given - wanted;
        message += extra == 1
                       ? "the extra one is evaluated and then ignored"
                       : "the extra " + std::to_string(extra) + " are evaluated and then ignored";
    } else {
        // Lists the parameters left unset, joined naturally: with parameters a, b, c, d and one
        // argument, the loop writes "b", then ", \"c\"", then " and \"d\"".
        for (std::size_t i = given; i < wanted; ++i) {
            if (i > given) message += i + 1 == wanted ? " and " : ", ";
            message += quoted(symbols_.text(callee.params[i]));
        }
        bool one = wanted - given == 1;
        message += one ? " is left unset, so inside the call it reads whatever the name holds "
                         "outside it (null if nothing)"
                       : " are left unset, so inside the call they read whatever the names "
                         "hold outside it (null if nothing)";
    }
    warnings_->report(call.offset, WarningKind::ArgumentCount, message);
}

// A user-function call with warnings on: the call is kept on `calls_` while it
// runs, so a stopped run can tell which function it was in.
Value Interpreter::call_user_watched(const Node& call, UserFunction& callee, std::size_t base) {
    // The call's arguments are the entries of `saved_` pushed from `base` up, so their count is
    // the size difference.
    check_argument_count(call, callee, saved_.size() - base);
    calls_.push_back(CallSite{call.name, call.offset});
    Value result = invoke_checked(callee, base);
    // On a stop the call is left on `calls_` (not popped) and only the first, innermost note
    // sticks, so the outer calls see the stop too but keep the first place; report_stop clears the
    // list afterwards.
    if (stopped()) {
        note_stop(call.offset);
    } else {
        calls_.pop_back();
    }
    return result;
}

// A built-in call with warnings on: the kinds of the arguments it evaluates are
// noted, and a result of null (or, for the drawing built-ins, nothing drawn) is
// explained by the first argument that does not fit.
Value Interpreter::call_builtin_watched(const Node& call) {
    // Error marks an argument the built-in never evaluated; such arguments are not checked below.
    ValueKind kinds[MAX_CHECKED_ARGUMENTS];
    std::fill(std::begin(kinds), std::end(kinds), Value::Error);  // Error: not evaluated
    std::int64_t integers[MAX_CHECKED_ARGUMENTS] = {};
    // The outer pointers are saved because an argument may itself be a built-in call, as in
    // len(push(a, x)), whose own notes must not land in this call's arrays; they are put back
    // before anything is checked.
    ValueKind* outer = argument_kinds_;
    std::int64_t* outer_integers = argument_integers_;
    argument_kinds_ = kinds;
    argument_integers_ = integers;
    Value result = builtin_entry(call.builtin).function(*this, call);
    argument_kinds_ = outer;
    argument_integers_ = outer_integers;
    // After a stop the result means nothing to check.
    if (stopped()) return result;
    // A game loop without present(): the frame is never shown and the window's
    // events are never read, so the window stays blank and cannot be closed.
    if (call.builtin == BuiltinId::Present) {
        unpresented_is_open_ = NO_PLACE;
    } else if (call.builtin == BuiltinId::IsOpen && result.is(Value::Boolean) &&
               result.as_boolean()) {
        // The same is_open() call, at the same place, found the window open twice with no
        // present() between: in a loop like while is_open() { fill(...) }, this fires on the
        // second test of the condition.
        if (unpresented_is_open_ == call.offset) {
            warnings_->report(call.offset, WarningKind::NoPresent,
                              "is_open() is asked again with no present() since it was last "
                              "asked: only present() shows the frame and reads the window's "
                              "events, so the window stays blank and cannot be closed");
        }
        unpresented_is_open_ = call.offset;
    }
    const Builtin& builtin = builtin_entry(call.builtin);
    ArgumentNeeds needs = needs_of(call.builtin);
    // Only the first argument whose kind is outside its mask is reported, then the call's check
    // ends, so one call gets at most one argument warning.
    for (std::size_t i = 0; i < MAX_CHECKED_ARGUMENTS; ++i) {
        if (needs.masks[i] == 0 || kinds[i] == Value::Error) continue;
        if ((needs.masks[i] & bit(kinds[i])) != 0) continue;
        bool draws = call.builtin == BuiltinId::Fill || call.builtin == BuiltinId::Draw;
        std::string what = draws ? "nothing is drawn" : "the call gives null";
        // For window, the failed outcome is told as no window opening rather than a null result.
        if (call.builtin == BuiltinId::Window) what = "no window opens";
        warnings_->report(call.offset, WarningKind::BuiltinArgument,
                          "the " + ordinal(i) + " argument of " + std::string(builtin.name) +
                              " must be " + need_text(needs.masks[i]) + ", not " +
                              a_kind(kinds[i]) + ": " + what);
        return result;
    }
    // Color components are checked only when color gave a colour; `integers` holds each component
    // where it converted to an integer, 0 otherwise.
    if (call.builtin == BuiltinId::Color && result.is(Value::Color)) {
        // Only the low 8 bits of each component count: 256 is black, -1 is 255.
        for (std::size_t i = 0; i < 3; ++i) {
            if (integers[i] >= 0 && integers[i] <= 255) continue;
            // Keeps the low 8 bits as the conversion to a byte does: 256 becomes 0, 300 becomes
            // 44, -1 becomes 255. Only the first component out of range is reported.
            std::int64_t kept = static_cast<std::int64_t>(static_cast<std::uint8_t>(integers[i]));
            warnings_->report(call.offset, WarningKind::BuiltinArgument,
                              "the " + ordinal(i) + " argument of color, " +
                                  std::to_string(integers[i]) +
                                  ", is outside 0 to 255: only its low 8 bits count, so it "
                                  "becomes " +
                                  std::to_string(kept));
            return result;
        }
    }
    // The remaining explanations apply only to a null result.
    if (!result.is(Value::Null)) return result;
    bool frame_call = call.builtin == BuiltinId::Fill || call.builtin == BuiltinId::Draw ||
                      call.builtin == BuiltinId::Clear || call.builtin == BuiltinId::Present;
    // `graphics_` is set only once a window has opened, so a frame call without it had no window
    // to act on.
    if (frame_call && graphics_ == nullptr) {
        bool draws = call.builtin == BuiltinId::Fill || call.builtin == BuiltinId::Draw;
        warnings_->report(call.offset, WarningKind::BuiltinArgument,
                          std::string(builtin_entry(call.builtin).name) +
                              (draws ? " draws nothing" : " does nothing") +
                              ": no window is open (call window(width, height) first)");
    } else if (call.builtin == BuiltinId::Pop && kinds[0] == Value::Array) {
        warnings_->report(call.offset, WarningKind::BuiltinArgument,
                          "pop of an empty array gives null");
    } else if (call.builtin == BuiltinId::Min || call.builtin == BuiltinId::Max) {
        warnings_->report(call.offset, WarningKind::BuiltinArgument,
                          std::string(builtin.name) +
                              " gives null: none of its arguments is a number or a float");
    } else if (call.builtin == BuiltinId::WindowWidth || call.builtin == BuiltinId::WindowHeight) {
        warnings_->report(call.offset, WarningKind::BuiltinArgument,
                          std::string(builtin.name) + " gives null: no window is open");
    }
    return result;
}

// Arguments past the sixth are not recorded. The integer slot is written only when the value
// converts, so it keeps its 0 otherwise.
void Interpreter::note_argument(std::size_t index, const Value& value) {
    if (index >= MAX_CHECKED_ARGUMENTS) return;
    argument_kinds_[index] = value.kind();
    std::int64_t integer = 0;
    if (to_integer(value, integer)) argument_integers_[index] = integer;
}

// Explains a null element. Nothing is said when the element is not null, or when the object itself
// is null, whose emptiness is reported where it was read.
void Interpreter::check_element(const Node& node, const Value& object, const Value& index,
                                const Value& element) {
    if (!element.is(Value::Null) || object.is(Value::Null)) return;
    if (!warnings_->is_new(node.offset, WarningKind::MissingElement)) return;
    std::string message;
    // An array indexed by a number: a negative index and one past the end are told apart; an index
    // inside the array means the element stored is itself null.
    if (object.is(Value::Array) && index.is(Value::Number)) {
        std::int64_t position = index.as_number();
        std::size_t size = object.items().size();
        // Negative indices do not count from the end: a[-1] gives null.
        if (position < 0) {
            message = "index " + std::to_string(position) +
                      " is outside the array: indices start at 0 and do not count from the end";
        } else if (static_cast<std::uint64_t>(position) >= size) {
            message = "index " + std::to_string(position) + " is past the end of an array of " +
                      std::to_string(size) + (size == 1 ? " element" : " elements") +
                      " (indices start at 0): it gives null";
        } else {
            return;  // the element itself is null
        }
    } else if (object.is(Value::Dict) && index.is(Value::String)) {
        // A key that is present but holds null is no mistake to report.
        if (object.entries().find(index) != nullptr) return;  // the value stored is null
        // Suggests a near key among the dict's own keys, as in "colr" for "color".
        Closest closest(index.text());
        for (const Dict::Entry& entry : object.entries().items()) closest.offer(entry.key.text());
        message = "key " + quoted(index.text()) + " is not in the dict: it gives null" +
                  closest.suggestion();
    } else if (node.kind == NodeKind::Field && !warnings_->written_at(node.offset, "[")) {
        // Only a member access (a.key) is told as one; a["key"] reads as the index it is.
        std::string key(index.text());
        message = a_kind(object.kind()) + " has no members: ." + key + " gives null";
        // p.len reads as a member; when the key names a built-in, the call form is suggested
        // instead.
        if (find_builtin(key) != BuiltinId::None) {
            message += " (to call the built-in, write " + key + "(x))";
        } else if (!object.is(Value::Dict)) {
            message += " (only dicts have members)";
        }
    } else if (object.is(Value::Array)) {
        // A float index is common after a division; floor makes it usable.
        message = "an array is indexed by a number, not " + a_kind(index.kind()) +
                  (index.is(Value::Float) ? " (floor(i) makes a number of it)" : "") +
                  ": it gives null";
    } else if (object.is(Value::Dict)) {
        message =
            "a dict is indexed by a string key, not " + a_kind(index.kind()) + ": it gives null";
    } else if (object.is(Value::String)) {
        message =
            "a string cannot be indexed: it gives null (slice(s, i, i + 1) takes one "
            "character)";
    } else {
        // Any other kind, such as a number or a shape, has no elements at all.
        message = a_kind(object.kind()) + " has no elements: indexing it gives null";
    }
    warnings_->report(node.offset, WarningKind::MissingElement, message);
}

// The warning points at the iterable expression, not the for statement.
void Interpreter::warn_iterable(const Step& step, const Value& iterable) {
    std::string message = "for over " + a_kind(iterable.kind()) +
                          " does nothing: only arrays and ranges (a..b) are looped over";
    if (iterable.is(Value::Dict)) message += "; keep the keys in an array to loop over them";
    if (iterable.is(Value::String)) message += "; split(s, \"\") gives the characters";
    // Uses `step.value`, the node the loop iterates over, for the place.
    warnings_->report(step.value->offset, WarningKind::ForOverNonArray, message);
}

// The bound to blame is the one that is not numeric: in 1.."5" the start is numeric, so the end, a
// string, is named.
void Interpreter::warn_range(const Node& at, const Value& start, const Value& end) {
    const Value& bad = is_numeric(start.kind()) ? end : start;
    warnings_->report(at.offset, WarningKind::NullOperator,
                      "a range needs numbers for its bounds, not " + a_kind(bad.kind()) +
                          ": it gives null (a loop over it does nothing)");
}

// Only the first note of a run counts: the innermost call notes first as the stop unwinds, and
// each outer call's note is ignored until report_stop resets the flag.
void Interpreter::note_stop(std::uint32_t offset) {
    if (stop_noted_) return;
    stop_noted_ = true;
    stop_offset_ = offset;
    // The call at `offset` (if it is one) is still on `calls_`: the function it was
    // in is the callee of the call below it.
    std::size_t inside = calls_.size();
    // Example: with calls_ holding main called at 10 and f called at 20, a stop noted at 20
    // happened in f's call site, which lies in main, so main is named.
    if (inside > 0 && calls_.back().offset == offset) --inside;
    stop_function_ = inside > 0 ? static_cast<std::int64_t>(calls_[inside - 1].callee) : -1;
}

void Interpreter::report_stop(std::uint32_t fallback) {
    // Nothing to report without a sink or without a stop.
    if (warnings_ == nullptr || fatal_ == Fatal::None) return;
    // A run that ran out of memory unwound past the notes: the innermost call left
    // on `calls_` is where it was.
    if (!stop_noted_ && !calls_.empty()) note_stop(calls_.back().offset);
    // With no calls running, the stop is put at the top-level statement that was running.
    if (!stop_noted_) note_stop(fallback);
    std::string where =
        stop_function_ >= 0
            ? "in function " + quoted(symbols_.text(static_cast<SymbolId>(stop_function_)))
            : std::string("at the top level");
    std::string why(fatal_message(fatal_));
    // Drops the 7-character "Error: " prefix so the reason follows the colon in the sentence:
    // "...: maximum recursion depth exceeded".
    if (why.rfind("Error: ", 0) == 0) why = why.substr(7);
    warnings_->report(stop_offset_, WarningKind::RunStopped,
                      "the run stopped here, " + where + ": " + why);
    // Resets the stop state so a later run (the interactive loop's next line) starts with nothing
    // noted.
    stop_noted_ = false;
    calls_.clear();
}

namespace {

// Declared ahead because count_in, defined first, calls it.
void count_arguments(Warnings& warnings, const Expr& expr);

// Calls `visit` on every statement of `statements` and of the bodies nested in
// them; on the bodies of the functions they define only when `into_functions`.
template <typename Visit>
void for_each_body(const StmtList& statements, bool into_functions, Visit&& visit) {
    // Visits a statement before the statements nested in it, in source order; a try statement's
    // body and its catch body are both walked.
    for (const Stmt& stmt : statements) {
        visit(stmt);
        switch (stmt.kind) {
            case StmtKind::FunctionDef:
                // A definition's body is entered only on request: collect_globals, for instance,
                // must not see declarations inside nested functions.
                if (into_functions)
                    for_each_body(stmt.as<FunctionDefStmt>().function->body, true, visit);
                break;
            case StmtKind::If:
                for_each_body(stmt.as<IfStmt>().then_branch, into_functions, visit);
                if (stmt.as<IfStmt>().else_branch)
                    for_each_body(*stmt.as<IfStmt>().else_branch, into_functions, visit);
                break;
            case StmtKind::While:
                for_each_body(stmt.as<WhileStmt>().body, into_functions, visit);
                break;
            case StmtKind::For:
                for_each_body(stmt.as<ForStmt>().body, into_functions, visit);
                break;
            case StmtKind::Match:
                for (const MatchArm& arm : stmt.as<MatchStmt>().arms)
                    for_each_body(arm.body, into_functions, visit);
                break;
            case StmtKind::TryCatch:
                for_each_body(stmt.as<TryCatchStmt>().try_body, into_functions, visit);
                for_each_body(stmt.as<TryCatchStmt>().catch_body, into_functions, visit);
                break;
            case StmtKind::Let:
            case StmtKind::Assign:
            case StmtKind::CompoundAssign:
            case StmtKind::Return:
            case StmtKind::Break:
            case StmtKind::Continue:
            case StmtKind::Global:
            case StmtKind::Expression: break;
        }
    }
}

// Calls of built-ins with too few arguments, in the expressions of every statement.
void count_in(Warnings& warnings, const StmtList& statements) {
    // Function bodies are walked too, so a short built-in call is found even in a function never
    // called.
    for_each_body(statements, true, [&warnings](const Stmt& stmt) {
        switch (stmt.kind) {
            case StmtKind::Let: count_arguments(warnings, stmt.as<LetStmt>().value); break;
            case StmtKind::Assign: count_arguments(warnings, stmt.as<AssignStmt>().value); break;
            case StmtKind::CompoundAssign:
                count_arguments(warnings, stmt.as<CompoundAssignStmt>().value);
                break;
            case StmtKind::If: count_arguments(warnings, stmt.as<IfStmt>().condition); break;
            case StmtKind::While: count_arguments(warnings, stmt.as<WhileStmt>().condition); break;
            case StmtKind::For: count_arguments(warnings, stmt.as<ForStmt>().iterable); break;
            case StmtKind::Match:
                count_arguments(warnings, stmt.as<MatchStmt>().subject);
                for (const MatchArm& arm : stmt.as<MatchStmt>().arms) {
                    // An arm without a pattern has no expression to look at.
                    if (arm.pattern) count_arguments(warnings, *arm.pattern);
                }
                break;
            case StmtKind::Return:
                if (stmt.as<ReturnStmt>().value)
                    count_arguments(warnings, *stmt.as<ReturnStmt>().value);
                break;
            case StmtKind::Expression:
                count_arguments(warnings, stmt.as<ExpressionStmt>().expr);
                break;
            // These have no expression of their own; the bodies of definitions and try statements
            // are reached by for_each_body.
            case StmtKind::FunctionDef:
            case StmtKind::TryCatch:
            case StmtKind::Break:
            case StmtKind::Continue:
            case StmtKind::Global: break;
        }
    });
}

// Walks every subexpression; a call is checked and its arguments are still walked, so print(len())
// reports len.
void count_arguments(Warnings& warnings, const Expr& expr) {
    switch (expr.kind) {
        case ExprKind::Number:
        case ExprKind::Float:
        case ExprKind::String:
        case ExprKind::Boolean:
        case ExprKind::Variable: break;
        case ExprKind::Binary:
            count_arguments(warnings, *expr.as<BinaryExpr>().left);
            count_arguments(warnings, *expr.as<BinaryExpr>().right);
            break;
        case ExprKind::Unary: count_arguments(warnings, *expr.as<UnaryExpr>().operand); break;
        case ExprKind::Call: {
            const auto& call = expr.as<CallExpr>();
            // Looked up by name text alone, so any call written with a built-in's name is checked
            // against that built-in's minimum.
            BuiltinId id = find_builtin(call.name.text);
            if (id != BuiltinId::None) {
                std::size_t need = builtin_entry(id).min_args;
                if (call.args.size() < need) {
                    warnings.report(expr.offset, WarningKind::BuiltinArgument,
                                    call.name.text + " needs " + std::to_string(need) +
                                        (need == 1 ? " argument" : " arguments") + ", not " +
                                        std::to_string(call.args.size()) +
                                        ": the call gives null and evaluates nothing");
                }
            }
            for (const Expr& arg : call.args) count_arguments(warnings, arg);
            break;
        }
        case ExprKind::Array:
            for (const Expr& element : expr.as<ArrayExpr>().elements)
                count_arguments(warnings, element);
            break;
        case ExprKind::Dict:
            // Only entry values are walked; the keys are not.
            for (const DictEntry& entry : expr.as<DictExpr>().entries)
                count_arguments(warnings, entry.value);
            break;
        case ExprKind::Index:
            count_arguments(warnings, *expr.as<IndexExpr>().object);
            count_arguments(warnings, *expr.as<IndexExpr>().index);
            break;
        case ExprKind::Range:
            count_arguments(warnings, *expr.as<RangeExpr>().start);
            count_arguments(warnings, *expr.as<RangeExpr>().end);
            break;
    }
}

// Inside a function, a write to a name the function has not given a value yet makes
// a new variable of the call; the global (or caller's) variable of that name stays as
// it was. A statement that updates a name from itself (count = count + 1, total += x)
// before the function gave it a value almost always meant to change the outer one.
class OuterUpdates {
    using Names = std::unordered_set<SymbolId>;

public:
    // `globals`: the names declared global by code that has already run. `setters`
    // gains each name a function sets as its own variable, with the function.
    OuterUpdates(Warnings& warnings, const std::vector<SymbolId>& globals,
                 std::unordered_map<SymbolId, SymbolId>& setters)
        : warnings_(warnings), globals_(globals.begin(), globals.end()), setters_(setters) {}

    // Top-level declarations are added to those already known, then every definition, nested ones
    // included, is scanned with its parameters known from the start and the globals its own body
    // declares.
    void program(const StmtList& statements) {
        // A declaration at the top level normally runs before the calls; one in
        // another function only once that function has run, so it does not count.
        collect_globals(statements, globals_);
        // `function_globals_` is cleared for each definition so one function's declarations do not
        // excuse another's writes.
        for_each_body(statements, true, [this](const Stmt& stmt) {
            if (stmt.kind != StmtKind::FunctionDef) return;
            const auto& definition = stmt.as<FunctionDefStmt>();
            Names known;
            for (const Name& param : definition.function->params) known.insert(param.id);
            function_globals_.clear();
            collect_globals(definition.function->body, function_globals_);
            scan(definition.name, definition.function->body, known);
        });
    }

private:
    // The names declared global in `statements`, outside the functions they define.
    static void collect_globals(const StmtList& statements, Names& into) {
        // `false`: a declaration inside a function defined here does not count for the code around
        // it.
        for_each_body(statements, false, [&into](const Stmt& stmt) {
            if (stmt.kind == StmtKind::Global) into.insert(stmt.as<GlobalStmt>().name.id);
        });
    }

    // Walks one function's statements in source order; `known` holds the names the
    // function has given a value so far (a name given one in any branch counts).
    void scan(const Name& function, const StmtList& statements, Names& known) {
        for (const Stmt& stmt : statements) {
            switch (stmt.kind) {
                case StmtKind::Let:
                    write(function, stmt, stmt.as<LetStmt>().name,
                          reads(stmt.as<LetStmt>().value, stmt.as<LetStmt>().name.id), known);
                    break;
                case StmtKind::Assign:
                    write(function, stmt, stmt.as<AssignStmt>().name,
                          reads(stmt.as<AssignStmt>().value, stmt.as<AssignStmt>().name.id), known);
                    break;
                case StmtKind::CompoundAssign:
                    // A compound assignment always reads its own name first (total += x reads
                    // total).
                    write(function, stmt, stmt.as<CompoundAssignStmt>().name, true, known);
                    break;
                // A def inside a function gives the name a value; the nested function's body is
                // scanned on its own by `program`.
                case StmtKind::FunctionDef: known.insert(stmt.as<FunctionDefStmt>().name.id); break;
                case StmtKind::If:
                    scan(function, stmt.as<IfStmt>().then_branch, known);
                    if (stmt.as<IfStmt>().else_branch)
                        scan(function, *stmt.as<IfStmt>().else_branch, known);
                    break;
                case StmtKind::While: scan(function, stmt.as<WhileStmt>().body, known); break;
                case StmtKind::For:
                    // The loop variable is set before the body runs, so updates of it in the body
                    // are not warned about.
                    known.insert(stmt.as<ForStmt>().variable.id);
                    scan(function, stmt.as<ForStmt>().body, known);
                    break;
                case StmtKind::Match:
                    for (const MatchArm& arm : stmt.as<MatchStmt>().arms)
                        scan(function, arm.body, known);
                    break;
                case StmtKind::TryCatch:
                    scan(function, stmt.as<TryCatchStmt>().try_body, known);
                    // The error name is set only for the catch body and what follows, not for the
                    // try body.
                    known.insert(stmt.as<TryCatchStmt>().error_name.id);
                    scan(function, stmt.as<TryCatchStmt>().catch_body, known);
                    break;
                case StmtKind::Return:
                case StmtKind::Break:
                case StmtKind::Continue:
                case StmtKind::Global:
                case StmtKind::Expression: break;
            }
        }
    }

    // Acts only on the first write of a name in the function, since `insert` fails once the name
    // is known. Example: in def add() { count = count + 1 } with no global count, count is
    // recorded as set by add, and the warning is given.
    void write(const Name& function, const Stmt& stmt, const Name& name, bool self, Names& known) {
        if (!known.insert(name.id).second) return;
        // A name declared global here or in the function is written outside the call: nothing to
        // record or warn.
        if (globals_.count(name.id) != 0 || function_globals_.count(name.id) != 0) return;
        // `try_emplace` keeps the first function recorded for a name; empty_name_message names
        // that function.
        setters_.try_emplace(name.id, function.id);
        if (!self) return;
        warnings_.report(stmt.offset, WarningKind::OuterUnchanged,
                         "this makes " + quoted(name.text) + " a new variable of function " +
                             quoted(function.text) + ", so the " + quoted(name.text) +
                             " outside it does not change (to change a global, write global " +
                             name.text + " first)");
    }

    // Whether evaluating `expr` reads the variable `name`.
    static bool reads(const Expr& expr, SymbolId name) {
        // Follows every subexpression a read could hide in; dict keys are not looked at.
        switch (expr.kind) {
            case ExprKind::Number:
            case ExprKind::Float:
            case ExprKind::String:
            case ExprKind::Boolean: return false;
            case ExprKind::Variable: return expr.as<VariableExpr>().name.id == name;
            case ExprKind::Binary:
                return reads(*expr.as<BinaryExpr>().left, name) ||
                       reads(*expr.as<BinaryExpr>().right, name);
            case ExprKind::Unary: return reads(*expr.as<UnaryExpr>().operand, name);
            case ExprKind::Call:
                return std::any_of(expr.as<CallExpr>().args.begin(), expr.as<CallExpr>().args.end(),
                                   [name](const Expr& arg) { return reads(arg, name); });
            case ExprKind::Array:
                return std::any_of(expr.as<ArrayExpr>().elements.begin(),
                                   expr.as<ArrayExpr>().elements.end(),
                                   [name](const Expr& element) { return reads(element, name); });
            case ExprKind::Dict:
                return std::any_of(
                    expr.as<DictExpr>().entries.begin(), expr.as<DictExpr>().entries.end(),
                    [name](const DictEntry& entry) { return reads(entry.value, name); });
            case ExprKind::Index:
                return reads(*expr.as<IndexExpr>().object, name) ||
                       reads(*expr.as<IndexExpr>().index, name);
            case ExprKind::Range:
                return reads(*expr.as<RangeExpr>().start, name) ||
                       reads(*expr.as<RangeExpr>().end, name);
        }
        return false;
    }

    Warnings& warnings_;
    // Seeded with the names declared global by code already run, then with this code's top-level
    // declarations.
    Names globals_;           // declared for every function
    Names function_globals_;  // and for the function being scanned
    std::unordered_map<SymbolId, SymbolId>& setters_;
};

// A statement such as n + 1 or x == 5 works out a value and drops it. At the end of
// a function, the author most likely meant to return it.
// The built-in a call statement makes, when the call is complete and the built-in
// does nothing but give a value (push and its kind return a new array).
BuiltinId result_only_builtin(const Expr& expr) {
    // Only complete calls: a call with too few arguments was already told of by count_in.
    if (expr.kind != ExprKind::Call) return BuiltinId::None;
    const auto& call = expr.as<CallExpr>();
    BuiltinId id = find_builtin(call.name.text);
    if (id == BuiltinId::None || call.args.size() < builtin_entry(id).min_args) {
        return BuiltinId::None;
    }
    // These built-ins act (output, input, the window), so calling them for their effect alone is
    // normal.
    bool acts = id == BuiltinId::Print || id == BuiltinId::Input || id == BuiltinId::Window ||
                id == BuiltinId::Present || id == BuiltinId::Clear || id == BuiltinId::Fill ||
                id == BuiltinId::Draw;
    return acts ? BuiltinId::None : id;
}

// A statement typed at the prompt to see a value (x, "text", a[0]): nothing is
// echoed. A call may act, and a built-in's own name is told of elsewhere.
bool shown_at_prompt(const Stmt& stmt) {
    // Calls are excluded because they may act; a bare built-in name is excluded because reading it
    // is reported when it runs.
    if (stmt.kind != StmtKind::Expression) return false;
    const Expr& expr = stmt.as<ExpressionStmt>().expr;
    if (expr.kind == ExprKind::Call) return false;
    return expr.kind != ExprKind::Variable ||
           find_builtin(expr.as<VariableExpr>().name.text) == BuiltinId::None;
}

// `unused` picks expression statements whose value is all they make: an operator, or a call of a
// built-in that only gives a value.
void check_unused_values(Warnings& warnings, const StmtList& statements, bool interactive) {
    auto unused = [](const Stmt& stmt) {
        if (stmt.kind != StmtKind::Expression) return false;
        const Expr& expr = stmt.as<ExpressionStmt>().expr;
        return expr.kind == ExprKind::Binary || expr.kind == ExprKind::Unary ||
               result_only_builtin(expr) != BuiltinId::None;
    };
    for_each_body(statements, true, [&](const Stmt& stmt) {
        // For a definition, only the last statement of its body is looked at, since a value
        // dropped there was most likely meant to be returned.
        if (stmt.kind == StmtKind::FunctionDef) {
            const StmtList& body = stmt.as<FunctionDefStmt>().function->body;
            if (body.empty() || !unused(body.back())) return;
            warnings.report(body.back().offset, WarningKind::ValueUnused,
                            "this value is worked out and then thrown away: a function gives "
                            "back only what return hands it (write return before it)");
            return;
        }
        // std::less orders pointers into different arrays too.
        std::less<const Stmt*> before;
        // A statement belongs to the typed line itself only when its address lies inside
        // `statements`' own array; statements nested in its bodies are elsewhere.
        bool at_prompt = interactive && !before(&stmt, statements.data()) &&
                         before(&stmt, statements.data() + statements.size());
        // At the prompt, a bare value such as x or a[0] is also reported, since nothing is echoed.
        if (!unused(stmt) && !(at_prompt && shown_at_prompt(stmt))) return;
        std::string message = "this value is worked out and then thrown away";
        const Expr& expr = stmt.as<ExpressionStmt>().expr;
        BuiltinId builtin = result_only_builtin(expr);
        // push(a, x) alone, as if it changed a: values are copied, never shared.
        bool rebuilds = builtin == BuiltinId::Push || builtin == BuiltinId::Reverse;
        // push(a, x) or reverse(a) on a variable, written as if it changed the array; the message
        // spells out the assignment form.
        if (rebuilds && expr.as<CallExpr>().args[0].kind == ExprKind::Variable) {
            const std::string& array = expr.as<CallExpr>().args[0].as<VariableExpr>().name.text;
            std::string name(builtin_entry(builtin).name);
            message = name + " gives a new array and leaves " + array + " as it was: write " +
                      array + " = " + name + "(" + array +
                      (builtin == BuiltinId::Push ? ", ...)" : ")");
        } else if (at_prompt) {
            // Typed at the prompt, where nothing is echoed.
            message +=
                ": the interactive loop shows nothing by itself (write print(...) to "
                "see it)";
        } else if (builtin == BuiltinId::Pop) {
            message =
                "pop gives the last element and leaves the array as it was; here that "
                "element is thrown away";
        } else if (expr.kind == ExprKind::Binary &&
                   expr.as<BinaryExpr>().op.kind == TokenKind::EqualEqual &&
                   expr.as<BinaryExpr>().left->kind == ExprKind::Variable) {
            message += " (\"==\" compares; to give " +
                       expr.as<BinaryExpr>().left->as<VariableExpr>().name.text +
                       " a value, write one \"=\")";
        } else {
            message += " (to keep it, assign it to a variable)";
        }
        warnings.report(stmt.offset, WarningKind::ValueUnused, message);
    });
}

}  // namespace

// Three passes before the code runs: short built-in calls, dropped values, and updates that make a
// new local.
void Interpreter::check_before_running(const StmtList& statements, bool interactive) {
    if (warnings_ == nullptr) return;
    count_in(*warnings_, statements);
    check_unused_values(*warnings_, statements, interactive);
    std::vector<SymbolId> globals;
    // Names declared global by code already run count for every function, which matters at the
    // interactive loop, where earlier lines have run.
    for (SymbolId id = 0; id < bindings_.size(); ++id) {
        if (bindings_[id].declared_global) globals.push_back(id);
    }
    // The scan records into `local_setters_`, which empty_name_message reads when a name is later
    // found empty.
    OuterUpdates(*warnings_, globals, local_setters_).program(statements);
}

}  // namespace quenra
