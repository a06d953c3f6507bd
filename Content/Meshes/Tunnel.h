#pragma once
// The texture tunnel exhibit: a long tube seen from inside, and its pictures.

#include "Content/Art/Image.h"
#include "Platform/d3dx/XFileData.h"

namespace meshes {

constexpr float kTunnelRadius = 60.0f;
constexpr float kTunnelHalfLength = 1400.0f;  // the camera swings within +-300 and sees 1000
constexpr int kTunnelSegments = 32;
constexpr int kTunnelRings = 112;
constexpr int kTunnelWrapsAround = 4;  // the texture goes round the tube this many times
constexpr const char* kTunnelTextureName = "tunnel_tex.jpg";

// Along z, faces turned inward, texture coordinates that tile the picture square on the wall;
// one white material naming kTunnelTextureName.
xfile::File MakeTunnel();

// 256 x 256, seamless in both directions: the wall panels of the tunnel.
art::Image PaintTunnelTexture();
// Two more pictures of the tunnel that ship with the show: a ring pattern and a line grid.
art::Image PaintTextureTunnelPicture();
art::Image PaintTunnelLines();

}  // namespace meshes
