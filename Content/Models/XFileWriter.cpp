/*
 * Turns an in-memory xfile::File into the X text format and can wrap that text in the compressed
 * tzip form. TextWriter builds one string line by line, indenting each element by one space per
 * nesting depth: a signature and Header block, an optional tick rate, top-level meshes, frames
 * with their children, then animation sets. WriteXFileCompressed renders that text, replaces its
 * first kHeaderSize bytes with the tzip signature and the uncompressed length, and deflates the
 * rest in chunks. Each chunk uses the chunk before it as a dictionary.
 */
#include "Content/Models/XFileWriter.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "Platform/d3dx/XFileDecompress.h"

namespace xfile {
namespace {

// Meant for a single use: call file() and then take() once. file() assigns m_out rather than
// appending to it, and take() moves the string out.
class TextWriter {
public:
    std::string take() { return std::move(m_out); }

    void file(const File& f) {
        m_out = "xof 0303txt 0032\n";
        line("Header {");
        line(" 1;");
        line(" 0;");
        line(" 1;");
        line("}");
        // The tick rate is optional, so the AnimTicksPerSecond block appears only when a value is
        // set.
        if (f.ticksPerSecond) {
            line("AnimTicksPerSecond {");
            line(" " + std::to_string(*f.ticksPerSecond) + ";");
            line("}");
        }
        for (const Mesh& m : f.meshes) mesh(m, 0);
        for (const Frame& fr : f.frames) frame(fr, 0);
        for (const AnimationSet& s : f.animationSets) animationSet(s);
    }

private:
    void line(const std::string& text, int depth = 0) {
        m_out.append(static_cast<std::size_t>(depth), ' ');
        m_out += text;
        m_out += '\n';
    }

    // std::to_chars gives the shortest text that reads back to the same float. For example, 1.0f
    // becomes "1" and then "1.0", and 0.25f stays "0.25". The 'n' in the search covers "inf" and
    // "nan", so no suffix is added to those.
    static std::string number(float value) {
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        std::string text(buffer, result.ptr);
        // The reader treats a number without a fraction as a whole number; floats always carry one.
        if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
        return text;
    }

    // With an empty name this gives "Mesh {", and with a name it gives "Mesh Teapot {".
    static std::string open(const char* templateName, const std::string& name) {
        return name.empty() ? std::string(templateName) + " {" : std::string(templateName) + " " + name + " {";
    }

    // "a;b;c;" for one member made of several numbers.
    template <class T>
    static std::string fields(std::initializer_list<T> values) {
        // For example, fields({1.0f, 0.5f}) gives "1.0;0.5;". Callers add one more ';' when the
        // list closes a whole member.
        std::string text;
        for (T v : values) text += number(v) + ";";
        return text;
    }

    void matrix(const Matrix& m, int depth) {
        std::string text;
        // The elements are separated by commas, and the last one is followed by ";;", which closes
        // both the array and the member.
        for (std::size_t i = 0; i < m.size(); ++i) text += number(m[i]) + (i + 1 < m.size() ? "," : ";;");
        line(text, depth);
    }

    // Writes a count line, then one line per polygon in the form "n;i,j,k;". Each polygon line
    // ends with ',' except the last, which ends with ';'. Two triangles give "2;", "3;0,1,2;," and
    // "3;2,1,3;;". An empty list gives "0;" followed by a lone ";".
    void polygons(const std::vector<Polygon>& list, int depth) {
        line(std::to_string(list.size()) + ";", depth);
        for (std::size_t f = 0; f < list.size(); ++f) {
            std::string text = std::to_string(list[f].size()) + ";";
            for (std::size_t c = 0; c < list[f].size(); ++c) {
                text += std::to_string(list[f][c]) + (c + 1 < list[f].size() ? "," : ";");
            }
            line(text + (f + 1 < list.size() ? "," : ";"), depth);
        }
        if (list.empty()) line(";", depth);
    }

    void vectors(const std::vector<Vector3>& list, int depth) {
        line(std::to_string(list.size()) + ";", depth);
        for (std::size_t i = 0; i < list.size(); ++i) {
            line(fields({list[i].x, list[i].y, list[i].z}) + (i + 1 < list.size() ? "," : ";"), depth);
        }
        if (list.empty()) line(";", depth);
    }

    // Writes the face colour RGBA, the power, the specular RGB and the emissive RGB, each closed
    // by an extra ';'. The texture name is written between quotes exactly as stored.
    void material(const Material& m, int depth) {
        line(open("Material", m.name), depth);
        line(fields({m.faceColor.r, m.faceColor.g, m.faceColor.b, m.faceColor.a}) + ";", depth + 1);
        line(number(m.power) + ";", depth + 1);
        line(fields({m.specularColor.r, m.specularColor.g, m.specularColor.b}) + ";", depth + 1);
        line(fields({m.emissiveColor.r, m.emissiveColor.g, m.emissiveColor.b}) + ";", depth + 1);
        if (m.textureFilename) {
            line("TextureFilename {", depth + 1);
            line("\"" + *m.textureFilename + "\";", depth + 2);
            line("}", depth + 1);
        }
        line("}", depth);
    }

    // The sub-blocks always come in this order: vertices, faces, normals, texture coordinates,
    // material list, skin header, skin weights. Normals are written whenever hasNormals is set,
    // even if the list is empty. Texture coordinates appear only when there are some.
    void mesh(const Mesh& m, int depth) {
        line(open("Mesh", m.name), depth);
        vectors(m.vertices, depth + 1);
        polygons(m.faces, depth + 1);
        if (m.hasNormals) {
            line("MeshNormals {", depth + 1);
            vectors(m.normals, depth + 2);
            polygons(m.faceNormals, depth + 2);
            line("}", depth + 1);
        }
        if (!m.textureCoords.empty()) {
            line("MeshTextureCoords {", depth + 1);
            line(std::to_string(m.textureCoords.size()) + ";", depth + 2);
            for (std::size_t i = 0; i < m.textureCoords.size(); ++i) {
                const Vector2& uv = m.textureCoords[i];
                line(fields({uv.u, uv.v}) + (i + 1 < m.textureCoords.size() ? "," : ";"), depth + 2);
            }
            line("}", depth + 1);
        }
        if (m.hasMaterialList) {
            line("MeshMaterialList {", depth + 1);
            line(std::to_string(m.materials.size()) + ";", depth + 2);
            // The face-index count comes from faceMaterialIndices itself, not from the number of
            // faces.
            line(std::to_string(m.faceMaterialIndices.size()) + ";", depth + 2);
            std::string indices;
            for (std::size_t i = 0; i < m.faceMaterialIndices.size(); ++i) {
                indices += std::to_string(m.faceMaterialIndices[i]) + (i + 1 < m.faceMaterialIndices.size() ? "," : ";");
            }
            line(indices.empty() ? ";" : indices, depth + 2);
            for (const Material& mat : m.materials) material(mat, depth + 2);
            line("}", depth + 1);
        }
        if (m.skinHeader) {
            line("XSkinMeshHeader {", depth + 1);
            line(std::to_string(m.skinHeader->maxSkinWeightsPerVertex) + ";", depth + 2);
            line(std::to_string(m.skinHeader->maxSkinWeightsPerFace) + ";", depth + 2);
            line(std::to_string(m.skinHeader->bones) + ";", depth + 2);
            line("}", depth + 1);
        }
        for (const SkinWeights& s : m.skinWeights) {
            line("SkinWeights {", depth + 1);
            line("\"" + s.transformNodeName + "\";", depth + 2);
            line(std::to_string(s.vertexIndices.size()) + ";", depth + 2);
            std::string indices, weights;
            // Indices and weights are walked as parallel lists by the same index, so weights must
            // hold at least as many entries as vertexIndices.
            for (std::size_t i = 0; i < s.vertexIndices.size(); ++i) {
                const char* sep = i + 1 < s.vertexIndices.size() ? "," : ";";
                indices += std::to_string(s.vertexIndices[i]) + sep;
                weights += number(s.weights[i]) + sep;
            }
            // With no vertices, both lists are left out and only the count and the offset matrix
            // remain.
            if (!indices.empty()) {
                line(indices, depth + 2);
                line(weights, depth + 2);
            }
            matrix(s.matrixOffset, depth + 2);
            line("}", depth + 1);
        }
        line("}", depth);
    }

    // The transform is always written, even when it is the identity. The frame's own meshes come
    // before its child frames, which recurse one level deeper.
    void frame(const Frame& f, int depth) {
        line(open("Frame", f.name), depth);
        line("FrameTransformMatrix {", depth + 1);
        matrix(f.transform, depth + 2);
        line("}", depth + 1);
        for (const Mesh& m : f.meshes) mesh(m, depth + 1);
        for (const Frame& child : f.children) frame(child, depth + 1);
        line("}", depth);
    }

    void animationSet(const AnimationSet& s) {
        line(open("AnimationSet", s.name));
        for (const Animation& a : s.animations) {
            line(open("Animation", a.name), 1);
            line("{ " + a.frameName + " }", 2);
            for (const AnimationKey& k : a.keys) {
                line("AnimationKey {", 2);
                line(std::to_string(k.keyType) + ";", 3);
                line(std::to_string(k.keys.size()) + ";", 3);
                for (std::size_t i = 0; i < k.keys.size(); ++i) {
                    const TimedFloatKey& key = k.keys[i];
                    // A key reads "time;count;values;;" followed by ',' or ';'. For example, a key
                    // at tick 6 with four values gives "6;4;1.0,0.0,0.0,0.0;;,".
                    std::string text = std::to_string(key.time) + ";" + std::to_string(key.values.size()) + ";";
                    for (std::size_t v = 0; v < key.values.size(); ++v) {
                        text += number(key.values[v]) + (v + 1 < key.values.size() ? "," : ";");
                    }
                    line(text + ";" + (i + 1 < k.keys.size() ? "," : ";"), 3);
                }
                line("}", 2);
            }
            // AnimationOptions is written only when hasOptions is set.
            if (a.hasOptions) {
                line("AnimationOptions {", 2);
                line(std::to_string(a.openClosed) + ";", 3);
                line(std::to_string(a.positionQuality) + ";", 3);
                line("}", 2);
            }
            line("}", 1);
        }
        line("}");
    }

    std::string m_out;
};

// Writes the value little-endian: 0x1234 becomes the bytes 0x34, 0x12.
void AppendU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// One chunk as raw deflate, primed with the previous chunk as its dictionary.
std::vector<std::uint8_t> DeflateChunk(const std::uint8_t* data, std::size_t size,
                                       const std::uint8_t* dictionary, std::size_t dictionarySize) {
    z_stream stream{};
    // Negative window bits select raw deflate with no zlib header or trailer. The arguments also
    // ask for the best compression level and memory level 9.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // Priming with the previous chunk lets matches reach back into it, but only the one chunk
    // immediately before.
    if (dictionarySize > 0) {
        deflateSetDictionary(&stream, dictionary, static_cast<uInt>(dictionarySize));
    }
    // The buffer is sized by deflateBound, so a single deflate call with Z_FINISH can finish the
    // stream. It is then trimmed to total_out.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(size)));
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // deflateEnd runs before the result check, so the stream is released even when the function
    // throws.
    deflateEnd(&stream);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

}  // namespace

std::string WriteXFileText(const File& file) {
    TextWriter writer;
    writer.file(file);
    return writer.take();
}

std::vector<std::uint8_t> WriteXFileCompressed(const File& file, std::size_t chunkSize) {
    // A chunk size of 0 becomes 1, and sizes above kMaxChunkSize are cut down to it.
    chunkSize = std::clamp<std::size_t>(chunkSize, 1, kMaxChunkSize);
    const std::string text = WriteXFileText(file);
    const std::string_view body = std::string_view(text).substr(kHeaderSize);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.data());

    std::vector<std::uint8_t> out;
    const std::string header = "xof 0303tzip0032";
    out.insert(out.end(), header.begin(), header.end());
    // The total counts the uncompressed length including the header, stored as four little-endian
    // bytes. For example, 0x00012345 is written as 45 23 01 00.
    const auto total = static_cast<std::uint32_t>(kHeaderSize + body.size());
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(total >> shift));

    std::size_t previousStart = 0, previousSize = 0;
    // Each chunk record is made of the uncompressed size as u16, the packed size plus 2 as u16,
    // the marker 'C' 'K', and then the packed bytes. The +2 counts the marker. The first chunk has
    // no dictionary.
    for (std::size_t start = 0; start < body.size(); start += chunkSize) {
        const std::size_t size = std::min(chunkSize, body.size() - start);
        const std::vector<std::uint8_t> packed =
            DeflateChunk(bytes + start, size, bytes + previousStart, previousSize);
        AppendU16(out, static_cast<std::uint16_t>(size));
        AppendU16(out, static_cast<std::uint16_t>(packed.size() + 2));
        out.push_back('C');
        out.push_back('K');
        out.insert(out.end(), packed.begin(), packed.end());
        previousStart = start;
        previousSize = size;
    }
    return out;
}

}  // namespace xfile
