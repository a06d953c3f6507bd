#include "Content/Models/Butterfly.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Content/Art/Draw.h"

namespace models {
namespace {

struct Point2 {
    float x, z;
};

// The area the texture covers in model space: x from -kHalfWidth to kHalfWidth left to right,
// z from kHalfLength (top row, the head) to -kHalfLength.
constexpr float kHalfWidth = 1.6f;
constexpr float kHalfLength = 1.2f;
constexpr int kTextureSize = 256;
constexpr float kHinge = 0.08f;  // the wings meet the body at x = -kHinge and x = kHinge

// Outlines of the left wings (convex, so a fan covers them); the right wings mirror them.
const std::vector<Point2> kFrontWing = {{-kHinge, 0.42f}, {-0.45f, 0.98f},  {-1.12f, 1.14f},
                                        {-1.52f, 0.72f},  {-1.12f, -0.06f}, {-kHinge, -0.02f}};
const std::vector<Point2> kBackWing = {{-kHinge, -0.02f}, {-0.95f, -0.12f}, {-1.05f, -0.62f},
                                       {-0.62f, -1.08f},  {-0.2f, -0.95f},  {-kHinge, -0.55f}};

xfile::Vector2 TexCoord(float x, float z) {
    return {(x + kHalfWidth) / (2 * kHalfWidth), (kHalfLength - z) / (2 * kHalfLength)};
}

float SignedArea(const std::vector<Point2>& outline) {
    float sum = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Point2& a = outline[i];
        const Point2& b = outline[(i + 1) % outline.size()];
        sum += a.x * b.z - b.x * a.z;
    }
    return sum / 2;
}

// Seen from above (x right, z up on the page), clockwise: the order whose face points up.
std::vector<Point2> Clockwise(std::vector<Point2> outline) {
    if (SignedArea(outline) > 0) std::reverse(outline.begin(), outline.end());
    return outline;
}

std::vector<Point2> Mirrored(const std::vector<Point2>& outline) {
    std::vector<Point2> result;
    for (const Point2& p : outline) result.push_back({-p.x, p.z});
    return result;
}

class MeshMaker {
public:
    MeshMaker() {
        m_mesh.name = "ButterflyMesh";
        m_mesh.hasNormals = true;
        m_mesh.normals = {{0, 1, 0}, {0, -1, 0}};
        m_mesh.hasMaterialList = true;
        xfile::Material material;
        material.name = "ButterflyWings";
        material.faceColor = {1, 1, 1, 1};
        material.power = 8;
        material.specularColor = {0.2f, 0.2f, 0.2f};
        material.textureFilename = kButterflyTextureName;
        m_mesh.materials.push_back(material);
    }

    // A wing as one polygon seen from above and the same polygon reversed for its underside,
    // sharing vertices but not normals (the reader splits them). Returns the wing's vertices.
    std::vector<std::uint32_t> addWing(const std::vector<Point2>& outline) {
        const std::vector<Point2> top = Clockwise(outline);
        std::vector<std::uint32_t> vertices;
        for (const Point2& p : top) vertices.push_back(addVertex({p.x, 0, p.z}));
        addFace(vertices, 0);
        addFace(std::vector<std::uint32_t>(vertices.rbegin(), vertices.rend()), 1);
        return vertices;
    }

    // A slim spindle along z: a tip at the head, a tip at the tail and a ring between them.
    std::vector<std::uint32_t> addBody() {
        const std::uint32_t head = addVertex({0, 0.02f, 0.62f});
        const std::uint32_t tail = addVertex({0, 0, -0.95f});
        const std::array<std::uint32_t, 4> ring = {
            addVertex({0, 0.09f, 0.1f}), addVertex({kHinge, 0, 0.1f}), addVertex({0, -0.07f, 0.1f}),
            addVertex({-kHinge, 0, 0.1f})};
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const std::uint32_t a = ring[i], b = ring[(i + 1) % ring.size()];
            addFaceWithOwnNormal({head, b, a});
            addFaceWithOwnNormal({tail, a, b});
        }
        return {head, tail, ring[0], ring[1], ring[2], ring[3]};
    }

    xfile::Mesh take() { return std::move(m_mesh); }
    xfile::Mesh& mesh() { return m_mesh; }

private:
    std::uint32_t addVertex(const xfile::Vector3& p) {
        m_mesh.vertices.push_back(p);
        m_mesh.textureCoords.push_back(TexCoord(p.x, p.z));
        return static_cast<std::uint32_t>(m_mesh.vertices.size() - 1);
    }

    void addFace(const std::vector<std::uint32_t>& corners, std::uint32_t normal) {
        m_mesh.faces.push_back(corners);
        m_mesh.faceNormals.push_back(std::vector<std::uint32_t>(corners.size(), normal));
        m_mesh.faceMaterialIndices.push_back(0);
    }

    // A flat-shaded face: its normal from its corners (clockwise faces point along a x b).
    void addFaceWithOwnNormal(const std::vector<std::uint32_t>& corners) {
        const xfile::Vector3& p0 = m_mesh.vertices[corners[0]];
        const xfile::Vector3& p1 = m_mesh.vertices[corners[1]];
        const xfile::Vector3& p2 = m_mesh.vertices[corners[2]];
        const float ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
        const float bx = p2.x - p0.x, by = p2.y - p0.y, bz = p2.z - p0.z;
        xfile::Vector3 n{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = {n.x / length, n.y / length, n.z / length};
        m_mesh.normals.push_back(n);
        addFace(corners, static_cast<std::uint32_t>(m_mesh.normals.size() - 1));
    }

    xfile::Mesh m_mesh;
};

xfile::Matrix Translation(float x, float y, float z) {
    xfile::Matrix m = xfile::kIdentity;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

struct WingBone {
    const char* name;
    std::vector<Point2> outline;
    float side;       // -1 left, +1 right
    float amplitude;  // share of the full beat
};

// Bone weights: the body moves the body; a wing vertex on the hinge is shared half and half
// with the body, so the wing bends where it meets it.
void AddSkin(xfile::Mesh& mesh, const std::vector<std::uint32_t>& body,
             const std::vector<std::vector<std::uint32_t>>& wings,
             const std::vector<WingBone>& bones) {
    xfile::SkinWeights bodyWeights;
    bodyWeights.transformNodeName = "Body";
    for (std::uint32_t v : body) {
        bodyWeights.vertexIndices.push_back(v);
        bodyWeights.weights.push_back(1.0f);
    }
    std::vector<xfile::SkinWeights> wingWeights;
    for (std::size_t w = 0; w < wings.size(); ++w) {
        xfile::SkinWeights skin;
        skin.transformNodeName = bones[w].name;
        const float hingeX = bones[w].side * kHinge;
        skin.matrixOffset = Translation(-hingeX, 0, 0);
        for (std::uint32_t v : wings[w]) {
            const bool onHinge = std::fabs(mesh.vertices[v].x - hingeX) < 1e-6f;
            skin.vertexIndices.push_back(v);
            skin.weights.push_back(onHinge ? 0.5f : 1.0f);
            if (onHinge) {
                bodyWeights.vertexIndices.push_back(v);
                bodyWeights.weights.push_back(0.5f);
            }
        }
        wingWeights.push_back(std::move(skin));
    }
    mesh.skinWeights.push_back(std::move(bodyWeights));
    for (xfile::SkinWeights& skin : wingWeights) mesh.skinWeights.push_back(std::move(skin));
    mesh.skinHeader =
        xfile::SkinMeshHeader{2, 2, static_cast<std::uint16_t>(mesh.skinWeights.size())};
}

// One beat: down, rising, fully up, falling, down again (radians; positive lifts the tip).
constexpr std::array<std::pair<std::uint32_t, float>, 5> kBeat = {{{0, -0.45f},
                                                                   {kFlapTicks / 4, 0.35f},
                                                                   {kFlapTicks / 2, 1.05f},
                                                                   {3 * kFlapTicks / 4, 0.35f},
                                                                   {kFlapTicks, -0.45f}}};

xfile::Animation FlapAnimation(const WingBone& bone) {
    xfile::Animation animation;
    animation.name = std::string("Flap") + bone.name;
    animation.frameName = bone.name;
    xfile::AnimationKey rotations{0, {}};
    for (const auto& [time, lift] : kBeat) {
        // A right wing lifts its tip by turning about +z, a left wing about -z; the key is
        // stored (w, x, y, z) and turns by `angle` about its axis.
        const float angle = bone.side * lift * bone.amplitude;
        rotations.keys.push_back({time, {std::cos(angle / 2), 0, 0, std::sin(angle / 2)}});
    }
    const float hingeX = bone.side * kHinge;
    xfile::AnimationKey positions{2, {{0, {hingeX, 0, 0}}, {kFlapTicks, {hingeX, 0, 0}}}};
    animation.keys = {rotations, positions};
    return animation;
}

}  // namespace

xfile::File MakeButterfly() {
    const std::vector<WingBone> bones = {{"WingLeftFront", kFrontWing, -1, 1.0f},
                                         {"WingLeftBack", kBackWing, -1, 0.8f},
                                         {"WingRightFront", Mirrored(kFrontWing), 1, 1.0f},
                                         {"WingRightBack", Mirrored(kBackWing), 1, 0.8f}};
    MeshMaker maker;
    const std::vector<std::uint32_t> body = maker.addBody();
    std::vector<std::vector<std::uint32_t>> wings;
    for (const WingBone& bone : bones) wings.push_back(maker.addWing(bone.outline));
    AddSkin(maker.mesh(), body, wings, bones);

    xfile::Frame bodyFrame;
    bodyFrame.name = "Body";
    for (const WingBone& bone : bones) {
        xfile::Frame wing;
        wing.name = bone.name;
        wing.transform = Translation(bone.side * kHinge, 0, 0);
        bodyFrame.children.push_back(std::move(wing));
    }
    xfile::Frame root;
    root.name = "Butterfly";
    root.meshes.push_back(maker.take());
    root.children.push_back(std::move(bodyFrame));

    xfile::AnimationSet flap;
    flap.name = "Flap";
    for (const WingBone& bone : bones) flap.animations.push_back(FlapAnimation(bone));

    xfile::File file;
    file.ticksPerSecond = 4800;
    file.frames.push_back(std::move(root));
    file.animationSets.push_back(std::move(flap));
    return file;
}

namespace {

bool Inside(const std::vector<Point2>& outline, float x, float z) {
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Point2& a = outline[i];
        const Point2& b = outline[j];
        if ((a.z > z) != (b.z > z) && x < (b.x - a.x) * (z - a.z) / (b.z - a.z) + a.x)
            inside = !inside;
    }
    return inside;
}

// Distance from (x, z) to the outline's nearest edge.
float EdgeDistance(const std::vector<Point2>& outline, float x, float z) {
    float best = 1e9f;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Point2& a = outline[j];
        const Point2& b = outline[i];
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float t =
            std::clamp(((x - a.x) * dx + (z - a.z) * dz) / (dx * dx + dz * dz), 0.0f, 1.0f);
        const float ex = a.x + t * dx - x, ez = a.z + t * dz - z;
        best = std::min(best, std::sqrt(ex * ex + ez * ez));
    }
    return best;
}

}  // namespace

art::Image PaintButterflyTexture() {
    const art::Colour clear{0.05f, 0.05f, 0.08f, 0.0f};
    const art::Colour orange = art::Hex(0xF07830), amber = art::Hex(0xF8B040),
                      teal = art::Hex(0x1FB5A8);
    const art::Colour border = art::Hex(0x101828), body = art::Hex(0x2A1E18),
                      spot = art::Hex(0xF4F0E6);
    art::Image image(kTextureSize, kTextureSize, clear);

    const std::vector<std::vector<Point2>> wings = {kFrontWing, kBackWing, Mirrored(kFrontWing),
                                                    Mirrored(kBackWing)};
    for (int py = 0; py < kTextureSize; ++py) {
        for (int px = 0; px < kTextureSize; ++px) {
            const float x = ((px + 0.5f) / kTextureSize) * 2 * kHalfWidth - kHalfWidth;
            const float z = kHalfLength - ((py + 0.5f) / kTextureSize) * 2 * kHalfLength;
            art::Colour colour = clear;
            for (const std::vector<Point2>& wing : wings) {
                if (!Inside(wing, x, z)) continue;
                // Warm near the body, orange towards the tips, a dark rim with pale spots in it,
                // and thin dark veins fanning out from the hinge.
                const float reach = std::min(1.0f, std::fabs(x) / 1.5f);
                colour = art::Lerp(amber, orange, reach);
                const float rim = EdgeDistance(wing, x, z);
                const float veinAngle = std::atan2(z, std::fabs(x) - kHinge) * 7.0f;
                if (std::fabs(std::sin(veinAngle)) < 0.08f)
                    colour = art::Lerp(colour, border, 0.7f);
                if (rim < 0.16f) colour = border;
                // Pale dots in the dark rim, on a grid of 0.1 model units.
                const float cx = std::fabs(x) - (std::floor(std::fabs(x) / 0.1f) + 0.5f) * 0.1f;
                const float cz = z - (std::floor(z / 0.1f) + 0.5f) * 0.1f;
                if (rim > 0.05f && rim < 0.12f && cx * cx + cz * cz < 0.028f * 0.028f)
                    colour = spot;
                // A teal eye with a dark ring on each front wing.
                const float ex = std::fabs(x) - 0.78f, ez = z - 0.5f;
                const float eye = std::sqrt(ex * ex + ez * ez);
                if (eye < 0.17f) colour = border;
                if (eye < 0.12f) colour = teal;
                colour.a = 1.0f;
            }
            // The body: a dark stripe down the middle.
            if (std::fabs(x) <= kHinge + 0.02f && z > -0.98f && z < 0.66f)
                colour = art::Colour{body.r, body.g, body.b, 1.0f};
            image.at(px, py) = colour;
        }
    }
    return image;
}

}  // namespace models
