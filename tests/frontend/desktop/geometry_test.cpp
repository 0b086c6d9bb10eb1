// Primitive meshes and the letterbox: the geometry the desktop front end draws with and the
// mapping of window pixels onto the game's virtual screen.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "frontend/desktop/letterbox.h"
#include "frontend/desktop/primitive_mesh.h"
#include "platform/math/mathf.h"

namespace gobble::testing {
namespace {

// ---------------------------------------------------------------------------------------
// Primitive meshes

struct ShapeCase {
  PrimitiveShape shape;
  const char* name;
  // Corners of the expected bounding box, compared per axis with the mesh's own bounds to within
  // 1e-4.
  Vec3 min, max;
  // True when the surface encloses a volume; SolidMeshTest asserts it before checking edges and
  // volume.
  bool closed;
  float volume;  // of the solid (closed shapes); the faceted mesh is a little smaller
};

constexpr float kR = 0.5f;
// Order matters: the Solids suite takes the first four entries, so an open shape placed among them
// would fail its closed check. The capsule's volume is a cylinder section of height 1 plus one
// sphere, about 0.785 + 0.524 = 1.309.
const ShapeCase kShapes[] = {
    {PrimitiveShape::Box, "Box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 1.0f},
    {PrimitiveShape::Sphere, "Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true, 4.0f / 3 * kPi * kR * kR * kR},
    {PrimitiveShape::Cylinder, "Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, kPi * kR * kR * 2},
    {PrimitiveShape::Capsule, "Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true, kPi * kR * kR * 1 + 4.0f / 3 * kPi * kR * kR * kR},
    {PrimitiveShape::Plane, "Plane", {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, false, 0},
    {PrimitiveShape::Quad, "Quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false, 0},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the shape's name for a
// failing parameter instead of its raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class PrimitiveMeshTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveMeshTest, HasTheDocumentedSizeAndNoBrokenTriangles) {
  const ShapeCase& c = GetParam();
  PrimitiveMesh m = BuildPrimitiveMesh(c.shape);
  // Without this an empty mesh would skip the triangle loop and leave the indices unchecked.
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  const float tol = 1e-4f;
  EXPECT_NEAR(m.boundsMin.x, c.min.x, tol);
  EXPECT_NEAR(m.boundsMin.y, c.min.y, tol);
  EXPECT_NEAR(m.boundsMin.z, c.min.z, tol);
  EXPECT_NEAR(m.boundsMax.x, c.max.x, tol);
  EXPECT_NEAR(m.boundsMax.y, c.max.y, tol);
  EXPECT_NEAR(m.boundsMax.z, c.max.z, tol);
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    // These are ASSERTs because the indices are used to read positions just below; an index out of
    // range has to end the test first.
    ASSERT_LT(m.indices[i], m.positions.size());
    ASSERT_LT(m.indices[i + 1], m.positions.size());
    ASSERT_LT(m.indices[i + 2], m.positions.size());
    Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], d = m.positions[m.indices[i + 2]];
    // The cross product's length is twice the triangle's area, so it is near zero when corners
    // coincide or lie on one line.
    EXPECT_GT(Cross(b - a, d - a).Length(), 1e-6f) << c.name << ": degenerate triangle " << i / 3;
  }
}

// A fixture of its own, so that the closed-mesh checks can be instantiated over the solids alone.
class SolidMeshTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SolidMeshTest, IsClosedWoundOutwardsAndHoldsItsVolume) {
  const ShapeCase& c = GetParam();
  ASSERT_TRUE(c.closed);
  PrimitiveMesh m = BuildPrimitiveMesh(c.shape);
  // Closed and consistently wound: every directed edge once, and its reverse once.
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  double volume = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    uint32_t t[3] = {m.indices[i], m.indices[i + 1], m.indices[i + 2]};
    // The modulo closes the loop: a triangle 0, 1, 2 adds the edges 0-1, 1-2 and 2-0. Edges are
    // keyed by vertex index, not position, so vertices duplicated along a seam would count as open
    // edges.
    for (int k = 0; k < 3; ++k) ++edges[{t[k], t[(k + 1) % 3]}];
    Vec3 a = m.positions[t[0]], b = m.positions[t[1]], d = m.positions[t[2]];
    // Signed volume of the tetrahedron from the origin to this triangle. Over a closed mesh the
    // parts outside the solid cancel, and the sum is positive when the winding faces outwards.
    volume += Dot(a, Cross(b, d)) / 6.0;
  }
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << c.name << ": edge used twice in one direction";
    auto reverse = edges.find({edge.second, edge.first});
    EXPECT_TRUE(reverse != edges.end()) << c.name << ": open edge " << edge.first << "-" << edge.second;
  }
  // Positive: the triangles face outwards. Within 4%: the facets cut off a little of a round solid.
  EXPECT_GT(volume, c.volume * 0.96) << c.name;
  // The small excess allows for float rounding, which matters for the box because its facets cut
  // nothing off.
  EXPECT_LE(volume, c.volume * 1.0001) << c.name;
}

TEST(PrimitiveMeshSurfaces, PlaneFacesUpAndQuadFacesTheCamera) {
  // The normal follows from the winding order, so reversing a triangle's indices flips it and
  // fails the dot product checks below.
  auto normalOf = [](const PrimitiveMesh& m, size_t tri) {
    Vec3 a = m.positions[m.indices[tri * 3]], b = m.positions[m.indices[tri * 3 + 1]], c = m.positions[m.indices[tri * 3 + 2]];
    return Cross(b - a, c - a).Normalized();
  };
  PrimitiveMesh plane = BuildPrimitiveMesh(PrimitiveShape::Plane);
  PrimitiveMesh quad = BuildPrimitiveMesh(PrimitiveShape::Quad);
  for (size_t t = 0; t < plane.indices.size() / 3; ++t) EXPECT_GT(Dot(normalOf(plane, t), Vec3::Up()), 0.99f);
  for (size_t t = 0; t < quad.indices.size() / 3; ++t) EXPECT_GT(Dot(normalOf(quad, t), Vec3::Back()), 0.99f);
}

// GoogleTest accepts only letters, digits and underscores here, and the names must be unique
// within a suite.
std::string ShapeName(const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveMeshTest, ::testing::ValuesIn(kShapes), ShapeName);
// The solids: the first four shapes.
INSTANTIATE_TEST_SUITE_P(Solids, SolidMeshTest, ::testing::ValuesIn(kShapes, kShapes + 4), ShapeName);

// ---------------------------------------------------------------------------------------
// Letterbox

struct BoxCase {
  const char* name;
  int windowW, windowH;
  // Window pixels per virtual unit, the smaller of the two axis ratios: for Landscape, 1080 / 960
  // = 1.125 rather than 1920 / 540.
  float scale;
  int vx, vy, vw, vh;  // viewport, bottom-left origin
};

// Landscape shows the rounding: 540 * 1.125 = 607.5 becomes 608 pixels wide, leaving (1920 - 608)
// / 2 = 656 on the left.
const BoxCase kBoxes[] = {
    {"Exact", 540, 960, 1, 0, 0, 540, 960},
    {"Double", 1080, 1920, 2, 0, 0, 1080, 1920},
    {"WideBarsLeftRight", 1000, 960, 1, 230, 0, 540, 960},
    {"TallBarsTopBottom", 540, 1200, 1, 0, 120, 540, 960},
    {"Landscape", 1920, 1080, 1.125f, 656, 0, 608, 1080},
    {"HalfSize", 270, 480, 0.5f, 0, 0, 270, 480},
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class LetterboxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(LetterboxTest, ViewportIsTheLargestCentredPortraitRectangle) {
  const BoxCase& c = GetParam();
  Letterbox b = Letterbox::Fit(c.windowW, c.windowH, 540, 960);
  EXPECT_FLOAT_EQ(b.scale, c.scale);
  EXPECT_EQ(b.viewportX, c.vx);
  EXPECT_EQ(b.viewportY, c.vy);
  EXPECT_EQ(b.viewportWidth, c.vw);
  EXPECT_EQ(b.viewportHeight, c.vh);
}

TEST_P(LetterboxTest, WindowCornersOfTheViewportAreTheScreenCornersWithYFlipped) {
  const BoxCase& c = GetParam();
  Letterbox b = Letterbox::Fit(c.windowW, c.windowH, 540, 960);
  // Window coordinates: top-left origin, y down. The viewport's top-left corner in window
  // coordinates is (vx, windowH - vy - vh).
  float left = static_cast<float>(c.vx), top = static_cast<float>(c.windowH - c.vy - c.vh);
  Vec2 topLeft = b.WindowToVirtual({left, top});
  Vec2 bottomRight = b.WindowToVirtual({left + static_cast<float>(c.vw), top + static_cast<float>(c.vh)});
  EXPECT_NEAR(topLeft.x, 0, 1e-3f);
  EXPECT_NEAR(topLeft.y, 960, 1e-3f);
  // Landscape makes this strict: dividing its 608 pixels by the scale 1.125 would give about
  // 540.44, so the mapping has to follow the rounded viewport width.
  EXPECT_NEAR(bottomRight.x, 540, 1e-3f);
  EXPECT_NEAR(bottomRight.y, 0, 1e-3f);
  // Converting to the window and back must return the same point, including fractional ones.
  for (Vec2 v : {Vec2{0, 0}, Vec2{270, 480}, Vec2{12.5f, 900}, Vec2{539, 1}}) {
    Vec2 back = b.WindowToVirtual(b.VirtualToWindow(v));
    EXPECT_NEAR(back.x, v.x, 1e-3f);
    EXPECT_NEAR(back.y, v.y, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST(RenderScale, TheProfilesRenderingWidthOverTheDisplaysWithinAQuarterAndOne) {
  struct Case {
    int rendering, display;
    float scale;
  } cases[] = {{540, 540, 1}, {459, 540, 0.85f}, {1632, 1920, 0.85f}, {2000, 1920, 1}, {10, 540, 0.25f}, {0, 540, 1}, {540, 0, 1}};
  // 10 / 540 is about 0.02 and is raised to 0.25, while 2000 / 1920 is capped at 1. A zero on
  // either side gives 1, not the lower limit.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(RenderScale(c.rendering, c.display), c.scale) << c.rendering << " / " << c.display;
}

TEST(LetterboxBars, PointsOnTheBarsMapOutsideTheScreen) {
  // The bars are 230 pixels wide, so window x 10 lies 220 left of the screen, and 990 maps to 760.
  Letterbox b = Letterbox::Fit(1000, 960, 540, 960);
  EXPECT_LT(b.WindowToVirtual({10, 480}).x, 0);     // left bar
  EXPECT_GT(b.WindowToVirtual({990, 480}).x, 540);  // right bar
  // Here the bars are 120 pixels high: window y 5 maps to 1075, and y 1195 to -115.
  Letterbox t = Letterbox::Fit(540, 1200, 540, 960);
  EXPECT_GT(t.WindowToVirtual({270, 5}).y, 960);    // top bar
  EXPECT_LT(t.WindowToVirtual({270, 1195}).y, 0);   // bottom bar
}

TEST(LetterboxBars, DegenerateWindowsStillGiveAUsableViewport) {
  // Zero and negative sizes must still give at least one pixel each way, since mapping through a
  // viewport of zero width would divide by zero.
  Letterbox b = Letterbox::Fit(0, -5, 540, 960);
  EXPECT_GE(b.viewportWidth, 1);
  EXPECT_GE(b.viewportHeight, 1);
  EXPECT_TRUE(std::isfinite(b.WindowToVirtual({0, 0}).x));
}

}  // namespace
}  // namespace gobble::testing
