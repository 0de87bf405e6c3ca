#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GroundShadows.h"

using namespace engine;

namespace {

glm::mat4 BoxAt(glm::vec3 centre, glm::vec3 size) { return glm::scale(glm::translate(glm::mat4(1.0f), centre), size); }

// A road deck 20 wide with its top at y 0 over water at y -1.4, a light straight down.
struct World {
  GroundShadows shadows;
  RenderFrame frame;
  World() {
    shadows.AddReceiver(BoxAt({0, -0.3f, 50}, {20, 0.6f, 100}), BuiltinMesh::Box);
    shadows.SetWater(-1.4f);
  }
  void Build(glm::vec3 eye = {0, 10, -10}, int maxFoam = 8) { shadows.Build(frame, {0, -1, 0}, eye, maxFoam); }
};

TEST(GroundShadows, FallOnTheHighestReceiverBelowTheCasterElseOnTheWater) {
  const struct {
    const char* name;
    glm::vec3 caster;
    float ground;
  } cases[] = {
      {"a car on the road", {0, 0.6f, 10}, 0.0f},
      {"a brick thrown off the side", {14, 0.6f, 10}, -1.4f},
      {"a slab under the deck's top, as below a bridge", {0, -0.6f, 10}, -1.4f},
  };
  for (const auto& c : cases) {
    World w;
    w.shadows.AddCaster(BoxAt(c.caster, {2, 1, 4}), BuiltinMesh::Box);
    w.Build();
    ASSERT_EQ(w.frame.shadows.size(), 1u) << c.name;
    const glm::vec4 at = w.frame.shadows[0].model[3];
    EXPECT_NEAR(at.y, c.ground, 0.1f) << c.name;
    EXPECT_GT(at.y, c.ground) << c.name << ": lifted off the ground against z-fighting";
    EXPECT_NEAR(at.x, c.caster.x, 1e-4f) << c.name << ": straight down under a light from above";
  }
}

TEST(GroundShadows, AHigherCasterLeavesAFainterWiderShadowAndNothingFallsIntoTheVoidNorFromUnderTheWater) {
  World w;
  w.shadows.AddCaster(BoxAt({0, 0.6f, 10}, {2, 1, 4}), BuiltinMesh::Box);
  w.shadows.AddCaster(BoxAt({0, 8.0f, 30}, {2, 1, 4}), BuiltinMesh::Box);
  w.Build();
  ASSERT_EQ(w.frame.shadows.size(), 2u);
  const MeshInstance& low = w.frame.shadows[0];
  const MeshInstance& high = w.frame.shadows[1];
  EXPECT_GT(low.color.a, high.color.a);
  EXPECT_GT(high.color.a, 0.0f);
  EXPECT_GT(high.model[0].x, low.model[0].x);

  GroundShadows dry;  // no water, nothing under the caster
  RenderFrame frame;
  dry.AddCaster(BoxAt({0, 1, 0}, glm::vec3(1)), BuiltinMesh::Box);
  dry.Build(frame, {0, -1, 0}, glm::vec3(0), 8);
  EXPECT_TRUE(frame.shadows.empty());

  World sunk;  // a car gone under beside the deck; one half in, half out still shows
  sunk.shadows.AddCaster(BoxAt({14, -3.0f, 10}, {2, 1, 4}), BuiltinMesh::Box);
  sunk.shadows.AddCaster(BoxAt({14, -1.4f, 30}, {2, 1, 4}), BuiltinMesh::Box);
  sunk.Build();
  ASSERT_EQ(sunk.frame.shadows.size(), 1u);
  EXPECT_NEAR(sunk.frame.shadows[0].model[3].z, 30.0f, 1e-3f);
}

TEST(GroundShadows, FoamRingsWhatStandsInTheWaterNearestFirstUpToTheCap) {
  World w;  // the deck stands above the water: no foam of its own
  for (int i = 0; i < 5; ++i)
    w.shadows.AddReceiver(BoxAt({8.5f, -1.6f, 40.0f * static_cast<float>(i)}, {1.6f, 2.4f, 1.6f}),
                          BuiltinMesh::Cylinder);
  w.Build({0, 10, 75}, 3);
  ASSERT_EQ(w.frame.foam.size(), 3u);
  // The piers at z 80, 40 and 120 are the three nearest to an eye at z 75.
  EXPECT_NEAR(0.5f * (w.frame.foam[0].y + w.frame.foam[0].w), 80.0f, 1e-3f);
  EXPECT_NEAR(0.5f * (w.frame.foam[1].y + w.frame.foam[1].w), 40.0f, 1e-3f);
  EXPECT_NEAR(0.5f * (w.frame.foam[2].y + w.frame.foam[2].w), 120.0f, 1e-3f);
  EXPECT_NEAR(w.frame.foam[0].z - w.frame.foam[0].x, 1.6f, 1e-3f);

  w.shadows.Clear();
  w.Build();
  EXPECT_TRUE(w.frame.foam.empty()) << "without water there is no foam";
}

}  // namespace
