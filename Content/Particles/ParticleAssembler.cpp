/*
 * Assembles particle program text into the bytes the particle engine reads. A whole program is a
 * header (constant count and constants, type count and each type's init and heartbeat entry
 * points) followed by code; bare code is the code bytes alone. Run reads the source in two passes:
 * for whole programs CollectTypes first records every .type so type names work as constants before
 * their declaration, then each line's labels, directive or instruction is placed at the running
 * code offset. Emit lays out the bytes, resolves labels and jump reach and writes the header;
 * errors pile up as "file:line:column: message" and any error empties the output.
 */
#include "Content/Particles/ParticleAssembler.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

#include "Code/Core/qxParticleOpcodes.h"

using namespace qxpe;

namespace {

// Lower-casing every word makes mnemonics, names and labels all case-insensitive.
struct Token {
    std::string text;  // lower case
    int column;        // 1-based
};

// Goes through unsigned char, as std::tolower requires for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Splits a line into words at blanks and commas, up to a ';' comment.
std::vector<Token> Tokenize(const std::string& line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ';') break;
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        // A word ends at a blank, a comma or ';', so "add;x" yields just "add"; columns count from
        // the start of the raw line.
        while (i < line.size() && line[i] != ';' && line[i] != ',' && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        tokens.push_back({Lower(line.substr(start, i - start)), static_cast<int>(start) + 1});
    }
    return tokens;
}

// Accepts only text that strtof consumes whole without a range error; "1.5x" and "" are rejected.
std::optional<float> ParseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
    return value;
}

// Base 0 lets strtol read decimal, 0x hexadecimal and leading-0 octal, so "010" is 8; a leading
// sign is accepted, which relative jump offsets rely on.
std::optional<long> ParseInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 0);
    if (end != text.c_str() + text.size() || errno == ERANGE) return std::nullopt;
    return value;
}

// A name starts with a letter or '_' and goes on with letters, digits, '_' or '.'.
bool IsName(const std::string& text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}

// "rN" or "cN" with N in 0..limit-1.
std::optional<int> IndexedName(const std::string& text, char prefix) {
    if (text.size() < 2 || text[0] != prefix) return std::nullopt;
    if (!std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isdigit(c); })) return std::nullopt;
    // Four or more digits read as 1000 instead of going through atoi, so the callers' index checks
    // turn them down.
    if (text.size() > 4) return 1000;
    return std::atoi(text.c_str() + 1);
}

// One instruction awaiting layout: its opcode byte and, for jumps, a second byte that Emit fills
// from the label or relative offset.
struct Item {
    std::uint8_t opcode = 0;
    int size = 1;
    bool jump = false;
    std::string label;       // jump target label, or empty for a relative offset
    long relative = 0;
    std::size_t offset = 0;  // within the code
    int line = 0, column = 0;
};

// Entry points come either from .init/.heartbeat markers (code offsets) or from labels named on
// the .type line; when a label is found, Emit's resolve uses it over the marker.
struct TypeEntry {
    std::string name;
    std::optional<std::size_t> init, heartbeat;  // code offsets
    std::string initLabel, heartbeatLabel;
    int line = 0, column = 0;
};

// Built-in register names; each assembler copies them into registers_, where .reg can add to them.
const std::map<std::string, int> kRegisterNames = {
    {"x", 0},   {"y", 1},     {"z", 2},    {"alpha", 3},    {"red", 4},
    {"green", 5}, {"blue", 6}, {"time", 7}, {"orphaned", 8}, {"deadchildren", 9}};

// Mnemonics without an operand, one byte each.
const std::map<std::string, std::uint8_t> kOperations = {
    {"rand", kRand}, {"cos", kCos}, {"sin", kSin}, {"sqrt", kSqrt}, {"abs", kAbs},
    {"neg", kNeg},   {"add", kAdd}, {"sub", kSub}, {"div", kDiv},   {"mul", kMul},
    {"end", kEnd},   {"spawn", kSpawn}, {"die", kDie}};

// Mnemonics with one operand: Encode packs the form with a register or constant index into one
// byte, while jumps take a second byte for their offset.
const std::map<std::string, OperandForm> kOperandForms = {
    {"pushp", kPushParent}, {"pushr", kPushRegister}, {"pushc", kPushConstant}, {"popr", kPopRegister},
    {"jmp", kJump},         {"jgt", kJumpGreater},     {"jlt", kJumpLess}};

// Its tables live on the instance and Run never resets them, so each source gets a fresh
// Assembler, as both public functions do.
class Assembler {
public:
    Assembler(const std::string& file, bool wholeProgram) : file_(file), wholeProgram_(wholeProgram) {}

    AssemblyResult Run(const std::string& source);

private:
    // Errors are collected, not thrown, so assembly goes on and reports every faulty line.
    void Error(int line, int column, const std::string& message) {
        std::ostringstream text;
        text << file_ << ':' << line << ':' << column << ": " << message;
        result_.errors.push_back(text.str());
    }
    void CollectTypes(const std::vector<std::string>& lines);
    void Line(const std::vector<Token>& tokens, int line);
    void Directive(const std::vector<Token>& tokens, int line);
    void Instruction(const std::vector<Token>& tokens, int line);
    std::optional<int> Register(const Token& token, int line);
    std::optional<int> Constant(const Token& token, int line);
    int AddConstant(float value);
    void Emit();

    std::string file_;
    bool wholeProgram_;
    AssemblyResult result_;
    // Starts as the built-in names; .reg adds or overwrites entries, seen by every later line.
    std::map<std::string, int> registers_ = kRegisterNames;
    std::map<std::string, int> constantNames_;
    // The constant pool in index order, shared by named constants, type numbers and literals;
    // PUSHC addresses it by index.
    std::vector<float> constants_;
    std::vector<TypeEntry> types_;
    std::map<std::string, int> typeIndex_;
    int currentType_ = -1;
    std::map<std::string, std::size_t> labels_;
    std::vector<Item> items_;
    // Bytes placed by .byte, each with the code offset it was written at.
    std::vector<std::pair<std::size_t, std::uint8_t>> rawBytes_;
    // Running code offset: where the next label, entry point, instruction or byte lands.
    std::size_t codeSize_ = 0;
};

void Assembler::CollectTypes(const std::vector<std::string>& lines) {
    // Only lines whose first word is ".type" followed by a name count; type indices follow
    // declaration order.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto tokens = Tokenize(lines[i]);
        if (tokens.size() < 2 || tokens[0].text != ".type") continue;
        const int line = static_cast<int>(i) + 1;
        if (!IsName(tokens[1].text)) {
            Error(line, tokens[1].column, "a type needs a name");
            continue;
        }
        if (typeIndex_.count(tokens[1].text)) {
            Error(line, tokens[1].column, "type '" + tokens[1].text + "' is declared twice");
            continue;
        }
        typeIndex_[tokens[1].text] = static_cast<int>(types_.size());
        // Entry points stay empty here and are filled on the second pass.
        types_.push_back({tokens[1].text, {}, {}, {}, {}, line, tokens[1].column});
    }
}

int Assembler::AddConstant(float value) {
    constants_.push_back(value);
    return static_cast<int>(constants_.size()) - 1;
}

// Aliases and built-in names are looked up before the rN form, so an alias spelled like rN wins
// over it.
std::optional<int> Assembler::Register(const Token& token, int line) {
    if (auto it = registers_.find(token.text); it != registers_.end()) return it->second;
    if (auto index = IndexedName(token.text, 'r')) {
        if (*index < kAddressableRegisters) return *index;
        Error(line, token.column, "register '" + token.text + "' is beyond r29");
        return std::nullopt;
    }
    Error(line, token.column, "unknown register '" + token.text + "'");
    return std::nullopt;
}

std::optional<int> Assembler::Constant(const Token& token, int line) {
    std::optional<int> index;
    if (auto it = constantNames_.find(token.text); it != constantNames_.end()) {
        index = it->second;
    } else if (auto it2 = typeIndex_.find(token.text); it2 != typeIndex_.end()) {
        // A type name stands for its index as a float: the second declared type is 1.0f, reusing
        // an equal pool entry if there is one.
        const float value = static_cast<float>(it2->second);
        index = -1;
        for (std::size_t i = 0; i < constants_.size(); ++i)
            if (std::memcmp(&constants_[i], &value, sizeof value) == 0) index = static_cast<int>(i);
        if (*index < 0) index = AddConstant(value);
    } else if (auto n = IndexedName(token.text, 'c')) {
        // "cN" addresses pool slot N directly, filled or not.
        index = *n;
    } else if (auto value = ParseNumber(token.text)) {
        // A literal is kept once per value, whoever wrote it first.
        index = -1;
        for (std::size_t i = 0; i < constants_.size(); ++i)
            if (std::memcmp(&constants_[i], &*value, sizeof(float)) == 0) index = static_cast<int>(i);
        if (*index < 0) index = AddConstant(*value);
    } else {
        Error(line, token.column, "unknown constant '" + token.text + "'");
        return std::nullopt;
    }
    // The index must fit PUSHC's operand field, c0..c29.
    if (*index >= kAddressableRegisters) {
        Error(line, token.column, "constant '" + token.text + "' has index " + std::to_string(*index) +
                                      "; PUSHC reaches only c0..c29");
        return std::nullopt;
    }
    return index;
}

void Assembler::Directive(const std::vector<Token>& tokens, int line) {
    const Token& d = tokens[0];
    // Counts include the directive word itself.
    auto need = [&](std::size_t count, const char* form) {
        if (tokens.size() == count) return true;
        Error(line, d.column, std::string("expected '") + form + "'");
        return false;
    };
    if (d.text == ".const") {
        if (!need(3, ".const NAME VALUE")) return;
        const auto value = ParseNumber(tokens[2].text);
        if (!IsName(tokens[1].text)) return Error(line, tokens[1].column, "a constant needs a name");
        if (!value) return Error(line, tokens[2].column, "'" + tokens[2].text + "' is not a number");
        if (constantNames_.count(tokens[1].text))
            return Error(line, tokens[1].column, "constant '" + tokens[1].text + "' is defined twice");
        // A named constant always takes a new pool slot, even for a value already there; later
        // literals reuse whichever slot matched last.
        constantNames_[tokens[1].text] = AddConstant(*value);
    } else if (d.text == ".reg") {
        if (!need(3, ".reg NAME rN")) return;
        if (!IsName(tokens[1].text)) return Error(line, tokens[1].column, "a register alias needs a name");
        const auto index = IndexedName(tokens[2].text, 'r');
        if (!index || *index >= kAddressableRegisters)
            return Error(line, tokens[2].column, "expected a register r0..r29");
        // An alias may be redefined; later lines see the new register.
        registers_[tokens[1].text] = *index;
    } else if (d.text == ".type") {
        if (!wholeProgram_) return Error(line, d.column, ".type belongs in a whole program");
        if (tokens.size() != 2 && tokens.size() != 6) return Error(line, d.column, "expected '.type NAME [init LABEL heartbeat LABEL]'");
        const auto it = typeIndex_.find(tokens[1].text);
        // A name CollectTypes turned down as invalid is absent here, and its error is already
        // reported.
        if (it == typeIndex_.end()) return;  // reported while collecting
        // Following .init and .heartbeat lines belong to this type until the next .type.
        currentType_ = it->second;
        if (tokens.size() == 6) {
            if (tokens[2].text != "init" || tokens[4].text != "heartbeat")
                return Error(line, tokens[2].column, "expected 'init LABEL heartbeat LABEL'");
            types_[currentType_].initLabel = tokens[3].text;
            types_[currentType_].heartbeatLabel = tokens[5].text;
        }
    } else if (d.text == ".init" || d.text == ".heartbeat") {
        if (!need(1, d.text.c_str())) return;
        if (currentType_ < 0) return Error(line, d.column, d.text + " outside a .type");
        auto& entry = d.text == ".init" ? types_[currentType_].init : types_[currentType_].heartbeat;
        if (entry) return Error(line, d.column, "the type already has its " + d.text.substr(1) + " routine");
        // The routine starts at the current offset, that is at the next instruction or byte.
        entry = codeSize_;
    } else if (d.text == ".byte") {
        if (tokens.size() < 2) return Error(line, d.column, "expected '.byte VALUE...'");
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            const auto value = ParseInteger(tokens[i].text);
            if (!value || *value < 0 || *value > 255) return Error(line, tokens[i].column, "a byte is 0..255");
            // Each value takes one code byte at the running offset.
            rawBytes_.push_back({codeSize_, static_cast<std::uint8_t>(*value)});
            ++codeSize_;
        }
    } else {
        Error(line, d.column, "unknown directive '" + d.text + "'");
    }
}

// Appends one Item for an accepted instruction; on any error nothing is appended and the code
// offset stays put.
void Assembler::Instruction(const std::vector<Token>& tokens, int line) {
    const Token& m = tokens[0];
    Item item;
    item.line = line;
    item.column = m.column;
    item.offset = codeSize_;
    if (auto op = kOperations.find(m.text); op != kOperations.end()) {
        if (tokens.size() != 1) return Error(line, tokens[1].column, "'" + m.text + "' takes no operand");
        item.opcode = op->second;
    } else if (auto form = kOperandForms.find(m.text); form != kOperandForms.end()) {
        if (tokens.size() != 2) return Error(line, m.column, "'" + m.text + "' takes one operand");
        const Token& operand = tokens[1];
        switch (form->second) {
            case kPushConstant: {
                const auto index = Constant(operand, line);
                if (!index) return;
                // The form and the constant index share the single opcode byte.
                item.opcode = Encode(kPushConstant, *index);
                break;
            }
            case kJump:
            case kJumpGreater:
            case kJumpLess:
                // The offset byte is left to Emit, which knows every label by then, so forward
                // labels work.
                item.opcode = Encode(form->second, 0);
                item.size = 2;
                item.jump = true;
                // A sign marks an offset in bytes from the jump's own first byte: "+4" from offset
                // 10 goes to 14, past the two-byte jump and two more bytes.
                if (operand.text[0] == '+' || operand.text[0] == '-') {
                    const auto value = ParseInteger(operand.text);
                    if (!value) return Error(line, operand.column, "'" + operand.text + "' is not an offset");
                    item.relative = *value;
                } else if (IsName(operand.text)) {
                    item.label = operand.text;
                } else {
                    return Error(line, operand.column, "expected a label or a relative offset");
                }
                break;
            default: {
                const auto index = Register(operand, line);
                if (!index) return;
                item.opcode = Encode(form->second, *index);
                break;
            }
        }
    } else {
        return Error(line, m.column, "unknown instruction '" + m.text + "'");
    }
    items_.push_back(item);
    codeSize_ += static_cast<std::size_t>(item.size);
}

void Assembler::Line(const std::vector<Token>& all, int line) {
    std::vector<Token> tokens = all;
    // Leading labels.
    while (!tokens.empty() && tokens[0].text.size() > 1 && tokens[0].text.back() == ':') {
        // Each leading "name:" word takes the current code offset, so several labels on one line
        // share it.
        const std::string name = tokens[0].text.substr(0, tokens[0].text.size() - 1);
        if (!IsName(name)) Error(line, tokens[0].column, "'" + name + "' is not a label name");
        else if (labels_.count(name)) Error(line, tokens[0].column, "label '" + name + "' is defined twice");
        else labels_[name] = codeSize_;
        tokens.erase(tokens.begin());
    }
    if (tokens.empty()) return;
    // What follows the labels is a directive when it starts with '.', otherwise an instruction.
    if (tokens[0].text[0] == '.')
        Directive(tokens, line);
    else
        Instruction(tokens, line);
}

void Assembler::Emit() {
    // Header size of a whole program: one count byte plus 4 bytes per constant, one count byte
    // plus two 16-bit entries per type. With 3 constants and 2 types the code starts at 2 + 12 + 8
    // = 22, and entry points are made absolute by adding it.
    const std::size_t base = wholeProgram_ ? 2 + 4 * constants_.size() + 4 * types_.size() : 0;
    std::vector<std::uint8_t> code(codeSize_, 0);
    // Raw bytes and opcodes never share an offset, since each advanced codeSize_ past its own
    // bytes.
    for (const auto& [offset, value] : rawBytes_) code[offset] = value;
    for (const Item& item : items_) {
        code[item.offset] = item.opcode;
        if (!item.jump) continue;
        long relative = item.relative;
        if (!item.label.empty()) {
            const auto it = labels_.find(item.label);
            if (it == labels_.end()) {
                Error(item.line, item.column, "unknown label '" + item.label + "'");
                continue;
            }
            // A label at 20 reached from a jump at 12 gives 8.
            relative = static_cast<long>(it->second) - static_cast<long>(item.offset);
        }
        // Only the unconditional jump may go backwards (-128..127, read as a signed byte);
        // conditional jumps reach 0..255 forwards.
        const bool backward = FormOf(item.opcode) == kJump;
        const long low = backward ? -128 : 0, high = backward ? 127 : 255;
        if (relative < low || relative > high) {
            Error(item.line, item.column,
                  "jump of " + std::to_string(relative) + " bytes is out of reach (" + std::to_string(low) + ".." +
                      std::to_string(high) + ")");
            continue;
        }
        // The low byte of the two's complement, so -3 is stored as 253.
        code[item.offset + 1] = static_cast<std::uint8_t>(relative & 0xFF);
    }
    // Bare code has no header; its offsets stay relative to its own start.
    if (!wholeProgram_) {
        result_.bytes = std::move(code);
        return;
    }
    if (types_.empty()) Error(1, 1, "a program needs at least one .type");
    if (constants_.size() > 255) Error(1, 1, "more than 255 constants");
    if (types_.size() > 255) Error(1, 1, "more than 255 types");
    // A type with neither a found label nor a marker is reported and gets entry 0.
    auto resolve = [&](const TypeEntry& type, const std::optional<std::size_t>& at, const std::string& label,
                       const char* what) -> std::uint16_t {
        std::optional<std::size_t> offset = at;
        if (!label.empty()) {
            const auto it = labels_.find(label);
            if (it == labels_.end()) Error(type.line, type.column, "unknown label '" + label + "'");
            else offset = it->second;
        }
        if (!offset) {
            Error(type.line, type.column, "type '" + type.name + "' has no " + what + " routine");
            return 0;
        }
        // Entry points are 16-bit absolute offsets into the whole program.
        if (base + *offset > 0xFFFF) Error(type.line, type.column, "the program is longer than 65535 bytes");
        return static_cast<std::uint16_t>(base + *offset);
    };
    std::vector<std::uint8_t>& out = result_.bytes;
    // Counts are single bytes, hence the 255 limits above; each constant goes in as its float's 4
    // bytes in host byte order.
    out.push_back(static_cast<std::uint8_t>(constants_.size()));
    for (float value : constants_) {
        std::uint8_t raw[4];
        std::memcpy(raw, &value, 4);
        out.insert(out.end(), raw, raw + 4);
    }
    out.push_back(static_cast<std::uint8_t>(types_.size()));
    for (const TypeEntry& type : types_) {
        for (std::uint16_t entry : {resolve(type, type.init, type.initLabel, "init"),
                                    resolve(type, type.heartbeat, type.heartbeatLabel, "heartbeat")}) {
            // Each entry little-endian, init before heartbeat.
            out.push_back(static_cast<std::uint8_t>(entry & 0xFF));
            out.push_back(static_cast<std::uint8_t>(entry >> 8));
        }
    }
    out.insert(out.end(), code.begin(), code.end());
}

AssemblyResult Assembler::Run(const std::string& source) {
    std::vector<std::string> lines;
    std::istringstream stream(source);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    // Types are gathered before any line is assembled so type names resolve anywhere as constants.
    if (wholeProgram_) CollectTypes(lines);
    // Line numbers are 1-based, as in editors.
    for (std::size_t i = 0; i < lines.size(); ++i) Line(Tokenize(lines[i]), static_cast<int>(i) + 1);
    Emit();
    // A result that is not ok() keeps only its errors, whichever pass or Emit reported them.
    if (!result_.ok()) result_.bytes.clear();
    return result_;
}

}  // namespace

// A whole program: the header of constants and types, then the code; .type is allowed.
AssemblyResult AssembleParticleProgram(const std::string& source, const std::string& fileName) {
    return Assembler(fileName, true).Run(source);
}

// Bare code without a header: .type is refused and offsets stay relative to the code.
AssemblyResult AssembleParticleCode(const std::string& source, const std::string& fileName) {
    return Assembler(fileName, false).Run(source);
}
