/*
 * Checks the camera's arithmetic without drawing: world points to screen points and back, rays
 * through pixels, and the field of view on screens of different shapes. The screen size is static
 * state that the projection depends on, so the fixture sets it before a test and restores the
 * defaults afterwards.
 */
#include <gtest/gtest.h>

#include "SceneBuilder.h"
#include "engine/render/Screen.h"

using namespace engine;
using namespace render_test;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct Lens {
  const char* name;
  glm::vec3 position;
  glm::vec3 euler;
  bool orthographic;
};

class Projection : public ::testing::Test {
 protected:
  void SetUp() override { Screen::SetSize(540, 960); }
  // Without this, tests running later in the same process would inherit the size set here.
  void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
  Scene scene;
};

}  // namespace

TEST_F(Projection, WorldToScreenAndBackRoundTripsAndRaysPassThroughThePoint) {
  const std::vector<Lens> lenses = {
      {"perspective at the origin", {0, 0, 0}, {0, 0, 0}, false},
      {"perspective behind a car, looking down", {0, 10, -16}, {22, 0, 0}, false},
      {"perspective turned and rolled", {5, 3, 2}, {-10, 70, 15}, false},
      {"orthographic", {2, 1, -3}, {0, 30, 0}, true},
  };
  // The points are in the camera's own space, where z is the distance in front, so one list serves
  // all lenses.
  const std::vector<glm::vec3> points = {{0, 0, 10}, {3, -2, 25}, {-6, 4, 60}, {0.5f, 0.5f, 2}};
  for (const Lens& lens : lenses) {
    SCOPED_TRACE(lens.name);
    Camera& camera = AddCamera(scene, lens.position, lens.euler);
    camera.orthographic = lens.orthographic;
    for (glm::vec3 local : points) {
      const glm::vec3 world = camera.GetTransform().TransformPoint(local);  // in front of this camera
      const glm::vec3 screen = camera.WorldToScreenPoint(world);
      EXPECT_NEAR(screen.z, local.z, 1e-3f) << "depth is the distance in front";
      ExpectNear(camera.ScreenToWorldPoint(screen), world, 2e-3f);
      const Ray ray = camera.ScreenPointToRay(glm::vec2(screen));
      // The dot product is the distance along the ray to the point nearest to world. That holds
      // only for a direction of length 1, which is checked below.
      const glm::vec3 closest = ray.At(glm::dot(world - ray.origin, ray.direction));
      ExpectNear(closest, world, 2e-3f);
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    }
  }
}

TEST_F(Projection, ScreenPixelsStartBottomLeftWithWorldRightOnTheRight) {
  Camera& camera = AddCamera(scene, {0, 0, 0});
  // The middle of 540 by 960 is (270, 480), and z carries the depth of 10 units.
  ExpectNear(camera.WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, 1e-3f);
  const glm::vec3 right = camera.WorldToScreenPoint({1, 0, 10});
  const glm::vec3 up = camera.WorldToScreenPoint({0, 1, 10});
  EXPECT_GT(right.x, 270);
  EXPECT_GT(up.y, 480);
  // 60° vertical view: at 10 units the screen's half height covers 10·tan 30°.
  EXPECT_NEAR(camera.WorldToScreenPoint({0, 10 * std::tan(glm::radians(30.0f)), 10}).y, 960, 1e-2f);
  EXPECT_LT(camera.WorldToScreenPoint({0, 0, -5}).z, 0) << "behind the camera";
  ExpectNear(camera.ScreenPointToRay({270, 480}).direction, {0, 0, 1}, 1e-5f);
}

TEST(Ray, HitsPlanesInFrontOnly) {
  const Ray ray{{0, 10, 0}, glm::normalize(glm::vec3(0, -1, 1))};
  // The plane is given by a point and a normal. The ray falls at 45° from height 10, so it reaches
  // height 0 after moving 10 along z.
  const auto hit = ray.HitPlane({0, 0, 0}, {0, 1, 0});
  ASSERT_TRUE(hit);
  ExpectNear(*hit, {0, 0, 10}, 1e-4f);
  EXPECT_FALSE(ray.HitPlane({0, 20, 0}, {0, 1, 0})) << "the plane is behind";
  EXPECT_FALSE((Ray{{0, 1, 0}, {1, 0, 0}}.HitPlane({0, 0, 0}, {0, 1, 0}))) << "parallel";
}

TEST_F(Projection, AKeptWidthWidensTheViewOnNarrowerScreensOnly) {
  Camera& camera = AddCamera(scene, {0, 0, 0}, {0, 0, 0});
  camera.fieldOfView = 60;
  // The limit is an aspect ratio, width over height. On narrower screens the vertical view grows
  // so that the horizontal one stays as it is at 9:16.
  camera.widthKeptBelow = 9.0f / 16.0f;
  // A point on the right edge of the view at 9:16 stays on the edge on a
  // taller screen; wider screens keep the vertical view and see more beside.
  const glm::vec3 edge{std::tan(glm::radians(30.0f)) * 9.0f / 16.0f * 10.0f, 0, 10};
  struct Case {
    glm::ivec2 size;
    float fov;
    float edgeX;  // where `edge` lands, as a share of the width
  };
  // At 540 by 1260 the half angle's tangent grows by 0.5625 / 0.4286 to 0.758, which gives 74.3°.
  // At 960 by 540 the view stays 60° and the edge point lands at (1 + 0.5625 / 1.7778) / 2 = 0.658
  // of the width.
  for (const Case& c :
       {Case{{540, 960}, 60.0f, 1.0f}, Case{{540, 1260}, 74.3f, 1.0f}, Case{{960, 540}, 60.0f, 0.658f}}) {
    Screen::SetSize(c.size.x, c.size.y);
    EXPECT_NEAR(camera.VerticalFieldOfView(), c.fov, 0.1f) << c.size.x << "x" << c.size.y;
    EXPECT_NEAR(camera.WorldToScreenPoint(edge).x / static_cast<float>(c.size.x), c.edgeX, 0.005f);
  }
}
