/*
 * Reads an X file into a File. ReadXFile checks the 16-byte header, inflates a compressed body
 * into a local buffer, and gives the body to a Lexer that a recursive-descent Parser reads until
 * it ends. parseFile sends each top-level object, by its template name, to a reader. Each reader
 * opens its object, reads its fixed members in order, then walks its children with readChildren,
 * handling the child names it knows and skipping the rest. Top-level Materials are remembered by
 * name so later material lists can refer to them. The first failure's reason is kept, and
 * ReadXFile then resets the File so no partly read result is returned.
 */
#include "Platform/d3dx/XFileReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "Platform/d3dx/XFileDecompress.h"
#include "Platform/d3dx/XFileLexer.h"

namespace xfile {
namespace {

// Frames within frames are read recursively; a file nesting deeper than this is refused
// rather than allowed to exhaust the stack.
constexpr int kMaxNesting = 64;

// Holds the lexer and the output file by reference, so both must outlive it.
class Parser {
public:
    Parser(Lexer& lexer, File& file) : m_lexer(lexer), m_file(file) {}

    bool parseFile();
    // The parser's own reason comes first, then the lexer's, so a lexer failure that made a read
    // return false without calling fail is still reported.
    std::string error() const {
        return !m_error.empty() ? m_error : (m_lexer.error().empty() ? "malformed file" : m_lexer.error());
    }

private:
    using ChildHandler = std::function<bool(std::string_view identifier)>;
    using ReferenceHandler = std::function<bool(std::string_view name)>;

    // Keeps only the first reason, like the lexer does.
    bool fail(std::string why) {
        if (m_error.empty()) m_error = std::move(why);
        return false;
    }

    // Refuses Float tokens, so negative or fractional counts and indices are errors rather than
    // being truncated.
    bool readUInt(std::uint32_t& value);
    // Also accepts Integer tokens, so "1" is a valid float value.
    bool readFloat(float& value);
    bool readString(std::string& value);
    bool readVector3(Vector3& v) { return readFloat(v.x) && readFloat(v.y) && readFloat(v.z); }
    bool readMatrix(Matrix& m);
    bool readPolygons(std::uint32_t count, std::vector<Polygon>& polygons);
    template <class T>
    void reserveBounded(std::vector<T>& v, std::uint32_t count) {
        // Counts come from the file, so the reservation is capped by the bytes left, since each
        // value takes at least one byte. With a count of 4000000000 and 100 bytes left, only 100
        // slots are reserved.
        v.reserve(std::min<std::size_t>(count, m_lexer.remaining()));
    }

    // The object's optional name, its "{" and optional GUID.
    bool openObject(std::string& name);
    // Skips the rest of an object whose "{" has been read, nested objects included.
    bool skipObjectBody();
    bool skipTemplate();
    // Reads child objects and references up to the object's closing "}".
    bool readChildren(const ChildHandler& onChild, const ReferenceHandler& onReference);
    bool skipChildren() { return readChildren(nullptr, nullptr); }

    bool readFrame(Frame& frame, int depth);
    bool readMesh(Mesh& mesh);
    bool readMeshNormals(Mesh& mesh);
    bool readTextureCoords(Mesh& mesh);
    bool readMaterialList(Mesh& mesh);
    bool readMaterial(Material& material);
    bool readSkinHeader(Mesh& mesh);
    bool readSkinWeights(Mesh& mesh);
    bool readMatrixObject(Matrix& m);
    bool readTicksPerSecond();
    bool readAnimationSet(AnimationSet& set);
    bool readAnimation(Animation& animation);
    bool readAnimationKey(AnimationKey& key);
    bool readAnimationOptions(Animation& animation);
    bool readHeader();

    Lexer& m_lexer;
    File& m_file;
    std::map<std::string, Material, std::less<>> m_namedMaterials;
    std::string m_error;
};

bool Parser::readUInt(std::uint32_t& value) {
    Token token;
    if (!m_lexer.next(token)) return false;
    if (token.kind != TokenKind::Integer) return fail("expected a whole number");
    value = token.integer;
    return true;
}

bool Parser::readFloat(float& value) {
    Token token;
    if (!m_lexer.next(token)) return false;
    if (token.kind != TokenKind::Integer && token.kind != TokenKind::Float) {
        return fail("expected a number");
    }
    value = static_cast<float>(token.number);
    return true;
}

bool Parser::readString(std::string& value) {
    Token token;
    if (!m_lexer.next(token)) return false;
    if (token.kind != TokenKind::String) return fail("expected a string");
    value.assign(token.text);
    return true;
}

bool Parser::readMatrix(Matrix& m) {
    for (float& f : m) {
        if (!readFloat(f)) return false;
    }
    return true;
}

// Each polygon is its corner count followed by that many indices, e.g. 3;0,1,2; for a triangle.
bool Parser::readPolygons(std::uint32_t count, std::vector<Polygon>& polygons) {
    reserveBounded(polygons, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t corners = 0;
        if (!readUInt(corners)) return false;
        Polygon polygon;
        reserveBounded(polygon, corners);
        for (std::uint32_t c = 0; c < corners; ++c) {
            std::uint32_t index = 0;
            if (!readUInt(index)) return false;
            polygon.push_back(index);
        }
        polygons.push_back(std::move(polygon));
    }
    return true;
}

// The GUID is only peeked at first, so that when there is none the token stays queued for the
// member readers.
bool Parser::openObject(std::string& name) {
    Token token;
    if (!m_lexer.next(token)) return false;
    if (token.kind == TokenKind::Name) {
        name.assign(token.text);
        if (!m_lexer.next(token)) return false;
    }
    if (token.kind != TokenKind::OpenBrace) return fail("expected '{' after a template name");
    if (!m_lexer.peek(token)) return false;
    if (token.kind == TokenKind::Guid) m_lexer.next(token);
    return true;
}

bool Parser::skipObjectBody() {
    // Depth starts at 1 for the brace already read and follows nested objects and references. End
    // of input inside the body is an error.
    std::size_t depth = 1;
    Token token;
    while (depth > 0) {
        if (!m_lexer.next(token)) return false;
        if (token.kind == TokenKind::End) return fail("unbalanced braces: file ends inside an object");
        if (token.kind == TokenKind::OpenBrace) ++depth;
        if (token.kind == TokenKind::CloseBrace) --depth;
    }
    return true;
}

bool Parser::skipTemplate() {
    std::string name;
    return openObject(name) && skipObjectBody();
}

// A brace here opens a reference of the form { name }, with an optional GUID before or after the
// name. A Name starts a child object whose handler must read through that child's own closing
// brace. A null handler skips such children or ignores references.
bool Parser::readChildren(const ChildHandler& onChild, const ReferenceHandler& onReference) {
    Token token;
    for (;;) {
        if (!m_lexer.next(token)) return false;
        switch (token.kind) {
            case TokenKind::CloseBrace:
                return true;
            case TokenKind::OpenBrace: {
                Token name;
                if (!m_lexer.next(name)) return false;
                if (name.kind == TokenKind::Guid) {
                    if (!m_lexer.next(name)) return false;
                }
                if (name.kind != TokenKind::Name) return fail("malformed reference");
                Token close;
                if (!m_lexer.next(close)) return false;
                if (close.kind == TokenKind::Guid && !m_lexer.next(close)) return false;
                if (close.kind != TokenKind::CloseBrace) return fail("malformed reference");
                if (onReference && !onReference(name.text)) return false;
                break;
            }
            case TokenKind::Name: {
                const std::string identifier(token.text);
                if (onChild) {
                    if (!onChild(identifier)) return false;
                } else {
                    std::string ignored;
                    if (!openObject(ignored) || !skipObjectBody()) return false;
                }
                break;
            }
            case TokenKind::End:
                return fail("unbalanced braces: file ends inside an object");
            // A number or other stray token here means the object held more data than its reader
            // expected.
            default:
                return fail("unexpected data after an object's members");
        }
    }
}

bool Parser::readMatrixObject(Matrix& m) {
    std::string name;
    return openObject(name) && readMatrix(m) && skipChildren();
}

bool Parser::readHeader() {
    std::string name;
    std::uint32_t major = 0, minor = 0, flags = 0;
    // The three header numbers are checked for form and then discarded.
    return openObject(name) && readUInt(major) && readUInt(minor) && readUInt(flags) &&
           skipChildren();
}

bool Parser::readFrame(Frame& frame, int depth) {
    // depth counts Frame nesting from 0 at the top level, so 65 levels are accepted. Meshes and
    // other children do not add to it.
    if (depth > kMaxNesting) return fail("frames nested too deeply");
    if (!openObject(frame.name)) return false;
    return readChildren(
        [&](std::string_view id) {
            if (id == "FrameTransformMatrix") return readMatrixObject(frame.transform);
            if (id == "Frame") {
                // The child is added before it is read and filled in place through back(). The
                // recursion only adds to that child's own lists, so the reference stays valid
                // while it is read.
                frame.children.emplace_back();
                return readFrame(frame.children.back(), depth + 1);
            }
            if (id == "Mesh") {
                frame.meshes.emplace_back();
                return readMesh(frame.meshes.back());
            }
            std::string ignored;
            return openObject(ignored) && skipObjectBody();
        },
        nullptr);
}

bool Parser::readMesh(Mesh& mesh) {
    if (!openObject(mesh.name)) return false;
    std::uint32_t vertexCount = 0, faceCount = 0;
    // Member order: the vertex count, that many vectors, then the face count and the faces.
    if (!readUInt(vertexCount)) return false;
    reserveBounded(mesh.vertices, vertexCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i) {
        Vector3 v;
        if (!readVector3(v)) return false;
        mesh.vertices.push_back(v);
    }
    if (!readUInt(faceCount) || !readPolygons(faceCount, mesh.faces)) return false;
    return readChildren(
        [&](std::string_view id) {
            if (id == "MeshNormals") return readMeshNormals(mesh);
            if (id == "MeshTextureCoords") return readTextureCoords(mesh);
            if (id == "MeshMaterialList") return readMaterialList(mesh);
            if (id == "XSkinMeshHeader") return readSkinHeader(mesh);
            if (id == "SkinWeights") return readSkinWeights(mesh);
            std::string ignored;
            return openObject(ignored) && skipObjectBody();
        },
        nullptr);
}

bool Parser::readMeshNormals(Mesh& mesh) {
    std::string name;
    if (!openObject(name)) return false;
    // A second MeshNormals is refused rather than merged with the first.
    if (mesh.hasNormals) return fail("mesh has two normal lists");
    mesh.hasNormals = true;
    std::uint32_t normalCount = 0, faceCount = 0;
    if (!readUInt(normalCount)) return false;
    reserveBounded(mesh.normals, normalCount);
    for (std::uint32_t i = 0; i < normalCount; ++i) {
        Vector3 n;
        if (!readVector3(n)) return false;
        mesh.normals.push_back(n);
    }
    return readUInt(faceCount) && readPolygons(faceCount, mesh.faceNormals) && skipChildren();
}

bool Parser::readTextureCoords(Mesh& mesh) {
    std::string name;
    std::uint32_t count = 0;
    if (!openObject(name) || !readUInt(count)) return false;
    // A later MeshTextureCoords replaces an earlier one.
    mesh.textureCoords.clear();
    reserveBounded(mesh.textureCoords, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        Vector2 uv;
        if (!readFloat(uv.u) || !readFloat(uv.v)) return false;
        mesh.textureCoords.push_back(uv);
    }
    return skipChildren();
}

bool Parser::readMaterialList(Mesh& mesh) {
    std::string name;
    std::uint32_t materialCount = 0, indexCount = 0;
    if (!openObject(name) || !readUInt(materialCount) || !readUInt(indexCount)) return false;
    // A later MeshMaterialList replaces the earlier list's indices and materials.
    mesh.hasMaterialList = true;
    mesh.faceMaterialIndices.clear();
    mesh.materials.clear();
    reserveBounded(mesh.faceMaterialIndices, indexCount);
    for (std::uint32_t i = 0; i < indexCount; ++i) {
        std::uint32_t index = 0;
        if (!readUInt(index)) return false;
        mesh.faceMaterialIndices.push_back(index);
    }
    // Materials can be inline Material objects or references to top-level Materials read earlier
    // in the file. They are appended in the order they appear.
    const bool ok = readChildren(
        [&](std::string_view id) {
            if (id == "Material") {
                mesh.materials.emplace_back();
                return readMaterial(mesh.materials.back());
            }
            std::string ignored;
            return openObject(ignored) && skipObjectBody();
        },
        [&](std::string_view reference) {
            const auto found = m_namedMaterials.find(reference);
            if (found == m_namedMaterials.end()) {
                return fail("material list names an unknown material");
            }
            mesh.materials.push_back(found->second);
            return true;
        });
    if (!ok) return false;
    // The declared count has to match what the children actually supplied.
    if (mesh.materials.size() != materialCount) {
        return fail("material list holds a different number of materials than it declares");
    }
    return true;
}

bool Parser::readMaterial(Material& material) {
    if (!openObject(material.name)) return false;
    ColorRGBA& face = material.faceColor;
    ColorRGB& specular = material.specularColor;
    ColorRGB& emissive = material.emissiveColor;
    // Fixed member order: face colour RGBA, power, specular RGB, emissive RGB.
    if (!readFloat(face.r) || !readFloat(face.g) || !readFloat(face.b) || !readFloat(face.a) ||
        !readFloat(material.power) || !readFloat(specular.r) || !readFloat(specular.g) ||
        !readFloat(specular.b) || !readFloat(emissive.r) || !readFloat(emissive.g) ||
        !readFloat(emissive.b)) {
        return false;
    }
    return readChildren(
        [&](std::string_view id) {
            std::string ignored;
            if (id == "TextureFilename") {
                std::string file;
                if (!openObject(ignored) || !readString(file) || !skipChildren()) return false;
                material.textureFilename = std::move(file);
                return true;
            }
            return openObject(ignored) && skipObjectBody();
        },
        nullptr);
}

bool Parser::readSkinHeader(Mesh& mesh) {
    std::string name;
    std::uint32_t perVertex = 0, perFace = 0, bones = 0;
    if (!openObject(name) || !readUInt(perVertex) || !readUInt(perFace) || !readUInt(bones)) {
        return false;
    }
    // The header stores 16-bit fields, so larger values are refused rather than truncated.
    constexpr std::uint32_t kWordMax = std::numeric_limits<std::uint16_t>::max();
    if (perVertex > kWordMax || perFace > kWordMax || bones > kWordMax) {
        return fail("skin header value out of range");
    }
    mesh.skinHeader = SkinMeshHeader{static_cast<std::uint16_t>(perVertex),
                                     static_cast<std::uint16_t>(perFace),
                                     static_cast<std::uint16_t>(bones)};
    return skipChildren();
}

bool Parser::readSkinWeights(Mesh& mesh) {
    std::string name;
    SkinWeights skin;
    std::uint32_t count = 0;
    // Member order: the bone's frame name, the count, that many vertex indices, that many weights,
    // then a 16-float offset matrix.
    if (!openObject(name) || !readString(skin.transformNodeName) || !readUInt(count)) return false;
    reserveBounded(skin.vertexIndices, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t index = 0;
        if (!readUInt(index)) return false;
        skin.vertexIndices.push_back(index);
    }
    reserveBounded(skin.weights, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        float weight = 0;
        if (!readFloat(weight)) return false;
        skin.weights.push_back(weight);
    }
    if (!readMatrix(skin.matrixOffset) || !skipChildren()) return false;
    // Added only after the whole object has been read.
    mesh.skinWeights.push_back(std::move(skin));
    return true;
}

bool Parser::readTicksPerSecond() {
    std::string name;
    std::uint32_t ticks = 0;
    if (!openObject(name) || !readUInt(ticks) || !skipChildren()) return false;
    m_file.ticksPerSecond = ticks;
    return true;
}

bool Parser::readAnimationSet(AnimationSet& set) {
    if (!openObject(set.name)) return false;
    return readChildren(
        [&](std::string_view id) {
            if (id == "Animation") {
                set.animations.emplace_back();
                return readAnimation(set.animations.back());
            }
            std::string ignored;
            return openObject(ignored) && skipObjectBody();
        },
        nullptr);
}

bool Parser::readAnimation(Animation& animation) {
    if (!openObject(animation.name)) return false;
    return readChildren(
        [&](std::string_view id) {
            if (id == "AnimationKey") {
                animation.keys.emplace_back();
                return readAnimationKey(animation.keys.back());
            }
            if (id == "AnimationOptions") return readAnimationOptions(animation);
            std::string ignored;
            return openObject(ignored) && skipObjectBody();
        },
        [&](std::string_view frame) {
            // A reference names the frame this animation drives; if there are several, the last
            // one wins.
            animation.frameName.assign(frame);
            return true;
        });
}

bool Parser::readAnimationKey(AnimationKey& key) {
    std::string name;
    std::uint32_t count = 0;
    if (!openObject(name) || !readUInt(key.keyType) || !readUInt(count)) return false;
    const std::uint32_t expectedValues = ValuesPerKey(key.keyType);
    // ValuesPerKey returning 0 marks a key type this reader refuses.
    if (expectedValues == 0) return fail("unknown animation key type");
    reserveBounded(key.keys, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        TimedFloatKey timed;
        std::uint32_t valueCount = 0;
        if (!readUInt(timed.time) || !readUInt(valueCount)) return false;
        // Every key must carry exactly the number of values its type calls for.
        if (valueCount != expectedValues) return fail("animation key has the wrong number of values");
        timed.values.resize(valueCount);
        for (float& value : timed.values) {
            if (!readFloat(value)) return false;
        }
        key.keys.push_back(std::move(timed));
    }
    return skipChildren();
}

bool Parser::readAnimationOptions(Animation& animation) {
    std::string name;
    if (!openObject(name) || !readUInt(animation.openClosed) ||
        !readUInt(animation.positionQuality)) {
        return false;
    }
    animation.hasOptions = true;
    return skipChildren();
}

bool Parser::parseFile() {
    Token token;
    for (;;) {
        if (!m_lexer.next(token)) return false;
        if (token.kind == TokenKind::End) return true;
        // Template declarations describe layouts that this reader already fixes, so they are
        // skipped whole.
        if (token.kind == TokenKind::Template) {
            if (!skipTemplate()) return false;
            continue;
        }
        if (token.kind != TokenKind::Name) return fail("expected a template name at the top level");
        const std::string id(token.text);
        bool ok = true;
        if (id == "Frame") {
            m_file.frames.emplace_back();
            ok = readFrame(m_file.frames.back(), 0);
        } else if (id == "Mesh") {
            m_file.meshes.emplace_back();
            ok = readMesh(m_file.meshes.back());
        } else if (id == "AnimationSet") {
            m_file.animationSets.emplace_back();
            ok = readAnimationSet(m_file.animationSets.back());
        } else if (id == "AnimTicksPerSecond") {
            ok = readTicksPerSecond();
        } else if (id == "Material") {
            Material material;
            ok = readMaterial(material);
            // Stored under its name. A later Material with the same name replaces it for material
            // lists read after that point.
            if (ok) m_namedMaterials[material.name] = material;
        } else if (id == "Header") {
            ok = readHeader();
        } else {
            std::string ignored;
            ok = openObject(ignored) && skipObjectBody();
        }
        if (!ok) return false;
    }
}

// Flags taken from the header: binary and compressed come from the format field, doubles from the
// float size field.
struct HeaderInfo {
    bool binary = false;
    bool compressed = false;
    bool doubles = false;
};

bool ReadHeader(ByteCursor& cursor, HeaderInfo& info, std::string& error) {
    char header[kHeaderSize];
    // Bytes 0 to 3 must be "xof ". Bytes 4 to 7 are not examined; bytes 8 to 11 give the format
    // and bytes 12 to 15 the float size.
    if (!cursor.readBytes(header, sizeof header) || std::memcmp(header, "xof ", 4) != 0) {
        error = "not an X file";
        return false;
    }
    const std::string_view format(header + 8, 4), floatSize(header + 12, 4);
    if (format == "txt ") {
    } else if (format == "bin ") {
        info.binary = true;
    } else if (format == "tzip") {
        // "tzip" is compressed text and "bzip" compressed binary.
        info.compressed = true;
    } else if (format == "bzip") {
        info.binary = info.compressed = true;
    } else {
        error = "unknown X file format";
        return false;
    }
    if (floatSize == "0064") {
        info.doubles = true;
    } else if (floatSize != "0032") {
        error = "unknown X file float size";
        return false;
    }
    return true;
}

}  // namespace

bool ReadXFile(const void* data, std::size_t size, File& file, std::string& error) {
    // Reset so nothing from an earlier read stays in the output.
    file = File{};
    error.clear();
    ByteCursor cursor(data, size);
    HeaderInfo info;
    if (!ReadHeader(cursor, info, error)) return false;

    std::vector<std::uint8_t> inflated;
    // By default the body views the input bytes after the header.
    ByteCursor body(cursor.peek(cursor.remaining()), cursor.remaining());
    if (info.compressed) {
        if (!InflateChunks(cursor, inflated, error)) return false;
        // The inflated buffer must outlive the lexer and parser, since tokens view it. It lasts
        // until ReadXFile returns, and the File keeps only copied strings.
        body = ByteCursor(inflated.data(), inflated.size());
    }
    Lexer lexer(body, info.binary, info.doubles);
    Parser parser(lexer, file);
    if (!parser.parseFile()) {
        error = parser.error();
        // Cleared so a failed read leaves no partly filled File.
        file = File{};
        return false;
    }
    return true;
}

}  // namespace xfile
