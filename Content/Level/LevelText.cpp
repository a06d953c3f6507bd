/*
 * Parses the line-oriented level text into a LevelDescription. Each line is split by SplitWords,
 * wrapped in Words, which hands the words out with type and range checks, and fed to Parser.
 * Parser is a small state machine: outside a block it handles one-line statements and opens brush
 * or mesh blocks; inside a block it takes only that block's lines until 'end'. Every malformed
 * input throws ParseError, which ParseLevelText catches and turns into a "line N: ..." message. A
 * block still open when the text ends is also an error.
 */
#include "Content/Level/LevelText.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <vector>

#include "Platform/common/ByteCursor.h"

namespace level {
namespace {

// Coordinates beyond this are refused: the file's integer boxes and the compiler's
// tolerances are made for worlds of this size.
constexpr double kWorldLimit = 65536.0;
constexpr size_t kMaxTextureName = 63;  // the file's name field holds 64 bytes with the NUL

// Thrown by every check below and caught only in ParseLevelText, which adds the line number.
struct ParseError {
    std::string message;
};

// Splits one line into words; "quoted words" may hold blanks; '#' outside quotes ends the line.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // A quote opens a word that runs to the next quote, blanks and '#' included; "" yields
            // an empty word.
            const size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) throw ParseError{"unterminated quoted word"};
            words.emplace_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // An unquoted word stops at a blank, a quote or '#', so abc"def" gives the two words
            // abc and def.
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' &&
                   line[end] != '"' && line[end] != '#')
                ++end;
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

// Reads the words of one statement in order, with errors that say what was expected.
class Words {
public:
    explicit Words(std::vector<std::string> words) : m_words(std::move(words)) {}

    bool empty() const { return m_words.empty(); }
    bool more() const { return m_next < m_words.size(); }
    // The first word is the statement's keyword; Parser::line returns on empty lines before
    // calling this.
    const std::string& keyword() const { return m_words[0]; }
    // Arguments start after the keyword; m_next is already 1 after construction, so this only
    // resets it.
    void start() { m_next = 1; }

    const std::string& word(const char* what) {
        if (!more()) throw ParseError{std::string("missing ") + what};
        return m_words[m_next++];
    }

    // The default range is the world limit, so every coordinate read through vec lies within plus
    // or minus 65536.
    double number(const char* what, double lo = -kWorldLimit, double hi = kWorldLimit) {
        const std::string& w = word(what);
        double value = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        // The end check refuses trailing characters such as "12x"; isfinite refuses the inf and
        // nan that from_chars accepts.
        if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(value))
            throw ParseError{std::string("bad ") + what + " '" + w + "'"};
        if (value < lo || value > hi)
            throw ParseError{std::string(what) + " out of range: " + w};
        return value;
    }

    int integer(const char* what, int lo, int hi) {
        const std::string& w = word(what);
        int value = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        // A word like "1.5" fails the end check; a value too large for int makes from_chars report
        // an error.
        if (ec != std::errc() || end != w.data() + w.size())
            throw ParseError{std::string("bad ") + what + " '" + w + "'"};
        if (value < lo || value > hi)
            throw ParseError{std::string(what) + " out of range: " + w};
        return value;
    }

    Vec3 vec(const char* what) {
        Vec3 v;
        v.x = number(what);
        v.y = number(what);
        v.z = number(what);
        return v;
    }

    std::string textureName() {
        std::string name = word("texture name");
        if (name.empty() || name.size() > kMaxTextureName)
            throw ParseError{"texture name must have 1 to 63 characters: '" + name + "'"};
        // Bytes below 0x21 (blank and control characters) and 0x7f are refused, so even a quoted
        // name cannot contain a blank.
        for (unsigned char c : name)
            if (c < 0x21 || c == 0x7f) throw ParseError{"texture name has a control character"};
        return name;
    }

    void finish() {
        // Called after each statement, so leftover words produce an error naming the first of
        // them.
        if (more()) throw ParseError{"unexpected '" + m_words[m_next] + "'"};
    }

private:
    std::vector<std::string> m_words;
    size_t m_next = 1;
};

Vec3 Colour(Words& w) {
    Vec3 c;
    // Each channel accepts 0 to 64, so values above the 0..1 range are allowed here.
    c.x = w.number("colour", 0, 64);
    c.y = w.number("colour", 0, 64);
    c.z = w.number("colour", 0, 64);
    return c;
}

// Reads "scale S" / "offset U V" if the next word is one of them; returns false otherwise.
bool ProjectionOption(Words& w, const std::string& option, TextureProjection& p) {
    if (option == "scale") {
        // The scale is world units per texel and is kept between 1/256 and 4096, so it is never
        // zero or negative.
        p.unitsPerTexel = w.number("scale", 1.0 / 256, 4096);
        return true;
    }
    if (option == "offset") {
        p.offsetU = w.number("offset");
        p.offsetV = w.number("offset");
        return true;
    }
    return false;
}

int BoxSideFromWord(const std::string& w) {
    // The names are in BoxSide order: index 0 is -x (kBoxMinX), 1 is +x, and so on.
    static const char* const names[] = {"-x", "+x", "-y", "+y", "-z", "+z"};
    for (int i = 0; i < 6; ++i)
        if (w == names[i]) return i;
    return -1;
}

void ParseBox(Words& w, LevelDescription& out) {
    const Vec3 min = w.vec("box minimum");
    const Vec3 max = w.vec("box maximum");
    for (int a = 0; a < 3; ++a)
        if (!(min[a] < max[a])) throw ParseError{"box minimum must be below its maximum"};
    const std::string texture = w.textureName();
    TextureProjection projection;
    BrushKind kind = BrushKind::Structural;
    std::vector<std::pair<int, std::string>> sideTextures;
    // Options may come in any order and may repeat; the last scale, offset or kind wins, and a
    // side named twice ends with the later texture.
    while (w.more()) {
        const std::string option = w.word("option");
        if (ProjectionOption(w, option, projection)) continue;
        if (option == "detail") {
            kind = BrushKind::Detail;
        } else if (option == "hint") {
            kind = BrushKind::Hint;
        } else if (const int side = BoxSideFromWord(option); side >= 0) {
            sideTextures.emplace_back(side, w.textureName());
        } else {
            throw ParseError{"unknown box option '" + option + "'"};
        }
    }
    // The box is added only after all of its options have parsed. The per-side textures reuse the
    // whole box's projection.
    const int brush = out.AddBox(min, max, texture, projection, kind);
    for (const auto& [side, name] : sideTextures)
        out.SetBoxSide(brush, static_cast<BoxSide>(side), name, projection);
}

BrushSide ParseSide(Words& w) {
    BrushSide side;
    const Vec3 n = w.vec("side normal");
    const double len = Length(n);
    if (len < 1e-6) throw ParseError{"side normal has no length"};
    // Normal and distance are divided by the same length, so the plane is unchanged: 'side 0 0 2
    // 32' becomes normal (0,0,1), dist 16.
    side.normal = n * (1.0 / len);
    side.dist = w.number("side distance") / len;
    side.texture = w.textureName();
    while (w.more()) {
        const std::string option = w.word("option");
        if (!ProjectionOption(w, option, side.projection))
            throw ParseError{"unknown side option '" + option + "'"};
    }
    return side;
}

void ParseEntity(Words& w, Entity& e) {
    while (w.more()) {
        std::string key = w.word("key");
        // Words come in key/value pairs, so an odd count throws "missing value". A repeated key
        // overwrites the earlier value in its first position.
        std::string value = w.word("value");
        if (key.empty()) throw ParseError{"empty entity key"};
        e.Set(std::move(key), std::move(value));
    }
}

// Holds the brush or mesh being built across lines; m_block says which lines are expected next.
class Parser {
public:
    explicit Parser(LevelDescription& out) : m_out(out) {}

    void line(std::string_view text) {
        Words w(SplitWords(text));
        if (w.empty()) return;
        w.start();
        const std::string& k = w.keyword();
        // Inside a block only the block's handler runs, so top-level statements there are errors.
        if (m_block == Block::Brush) return brushLine(k, w);
        if (m_block == Block::Mesh) return meshLine(k, w);
        if (k == "worldspawn") {
            ParseEntity(w, m_out.worldspawn);
        } else if (k == "ambient") {
            m_out.ambient = Colour(w);
        } else if (k == "luxel") {
            m_out.luxelSize = w.number("luxel size", 1, 1024);
        } else if (k == "texture") {
            const std::string name = w.textureName();
            const int width = w.integer("texture width", 1, 65536);
            const int height = w.integer("texture height", 1, 65536);
            m_out.SetTextureSize(name, width, height);
        } else if (k == "fullbright") {
            m_out.SetFullBright(w.textureName());
        } else if (k == "entity") {
            Entity e;
            // The class is set first, so it leads the key list; a later "classname" key replaces
            // it in place.
            e.Set("classname", w.word("entity class"));
            ParseEntity(w, e);
            m_out.entities.push_back(std::move(e));
        } else if (k == "light") {
            PointLight light;
            light.position = w.vec("light position");
            light.colour = Colour(w);
            light.intensity = w.number("light intensity", 0, 1000);
            light.radius = w.number("light radius", 1, kWorldLimit);
            m_out.lights.push_back(light);
        } else if (k == "box") {
            ParseBox(w, m_out);
        } else if (k == "brush") {
            // The brush starts fresh here and is stored only on 'end'.
            m_brush = Brush{};
            if (w.more()) {
                const std::string option = w.word("brush option");
                if (option != "detail" && option != "hint")
                    throw ParseError{"brush takes only 'detail' or 'hint'"};
                m_brush.kind = option == "hint" ? BrushKind::Hint : BrushKind::Detail;
            }
            m_block = Block::Brush;
        } else if (k == "mesh") {
            m_mesh = DetailMesh{};
            m_mesh.texture = w.textureName();
            m_block = Block::Mesh;
        } else {
            throw ParseError{"unknown statement '" + k + "'"};
        }
        // Rejects any word left after a complete statement; for 'brush' this allows at most one
        // option.
        w.finish();
    }

    void end() const {
        // Runs after the last line, so the error is reported with the last line's number.
        if (m_block != Block::None) throw ParseError{"missing 'end' at the end of the file"};
    }

private:
    enum class Block { None, Brush, Mesh };

    void brushLine(const std::string& k, Words& w) {
        if (k == "side") {
            m_brush.sides.push_back(ParseSide(w));
        } else if (k == "end") {
            // This counts sides only; it does not check that the planes enclose a volume.
            if (m_brush.sides.size() < 4) throw ParseError{"a brush needs at least four sides"};
            m_out.brushes.push_back(std::move(m_brush));
            m_block = Block::None;
        } else {
            throw ParseError{"expected 'side' or 'end' in a brush, found '" + k + "'"};
        }
        w.finish();
    }

    void meshLine(const std::string& k, Words& w) {
        if (k == "vertex") {
            MeshVertex v;
            v.position = w.vec("vertex position");
            v.u = w.number("texture u", -1e6, 1e6);
            v.v = w.number("texture v", -1e6, 1e6);
            m_mesh.vertices.push_back(v);
        } else if (k == "triangle") {
            // Indices are checked against the vertex count only at 'end', so vertices may come
            // after the triangles that use them.
            for (int i = 0; i < 3; ++i) m_mesh.indices.push_back(w.integer("index", 0, 1 << 24));
        } else if (k == "end") {
            for (int index : m_mesh.indices)
                if (static_cast<size_t>(index) >= m_mesh.vertices.size())
                    throw ParseError{"triangle index " + std::to_string(index) +
                                     " beyond the mesh's vertices"};
            // A mesh without triangles is refused; vertices no triangle uses are accepted.
            if (m_mesh.indices.empty()) throw ParseError{"a mesh needs at least one triangle"};
            m_out.meshes.push_back(std::move(m_mesh));
            m_block = Block::None;
        } else {
            throw ParseError{"expected 'vertex', 'triangle' or 'end' in a mesh, found '" + k +
                             "'"};
        }
        w.finish();
    }

    LevelDescription& m_out;
    Block m_block = Block::None;
    Brush m_brush;
    DetailMesh m_mesh;
};

}  // namespace

bool ParseLevelText(std::string_view text, LevelDescription& out, std::string& error) {
    ByteCursor cursor(text.data(), text.size());
    Parser parser(out);
    std::string_view line;
    // Counts lines as they are read, so the error names the line whose statement threw.
    int number = 0;
    try {
        while (cursor.readLine(line)) {
            ++number;
            parser.line(line);
        }
        parser.end();
    } catch (const ParseError& e) {
        // out keeps everything parsed before the failing line.
        error = "line " + std::to_string(number) + ": " + e.message;
        return false;
    }
    return true;
}

bool LoadLevelText(const std::string& path, LevelDescription& out, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open";
        return false;
    }
    file.seekg(0, std::ios::end);
    // The size is found by seeking to the end; a negative tellg is reported as a read error below.
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    // An empty file gives an empty text, which parses to an unchanged description.
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size < 0 || !file.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        error = path + ": read error";
        return false;
    }
    if (!ParseLevelText(text, out, error)) {
        // The parser's "line N: ..." message gets the path in front.
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace level
