/*
 * Checks that an animation clip is read from JSON, sampled into poses, played by the frame loop
 * and rejected with a clear message when broken. The fixture writes a jump clip and a car template
 * into a temporary assets folder, then instantiates the car in a scene. Tests drive the player
 * either directly, by setting a time and sampling, or through frames, and read the result from the
 * transforms of the car and its child.
 */
#include <gtest/gtest.h>

#include "AssetFixture.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/render/AnimationPlayer.h"

using namespace engine;

namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A jump: the body rises and lands, the model flips a full turn and squashes on landing.
constexpr const char* kJump = R"({
  "length": 1.5,
  "tracks": [
    {"position": [[0, 0, 0, 0], [0.75, 0, 6, 0], [1.5, 0, 0, 0]]},
    {"target": "Model", "rotation": [[0, 0, 0, 0], [1.5, 360, 0, 0]],
     "scale": [[0, 1, 1, 1], [1.2, 1, 1, 1], [1.5, 1.2, 0.6, 1.2]]}
  ]})";

class Animation : public render_test::AssetFixture {
 protected:
  void SetUp() override {
    // Must come first: it registers the component types and points the resource root at the
    // folder, both needed to load the template.
    AssetFixture::SetUp();
    dir.Write("Anim/Jump.json", kJump);
    // The clip is already on disk at this point because a template whose clip is missing fails to
    // load.
    dir.Write("Car.json", R"({"components": [{"type": "AnimationPlayer", "clip": "Anim/Jump"}],
                              "children": [{"name": "Model"}]})");
    const Template* t = Resources::LoadTemplate("Car");
    ASSERT_NE(t, nullptr);
    car = &t->Instantiate(scene);
    model = &car->GetTransform().Find("Model")->Object();
    player = car->GetComponent<AnimationPlayer>();
  }
  Scene scene;
  // Declared after the scene because members are built in order and the loop is constructed from
  // it.
  FrameLoop loop{scene};
  SceneObject* car = nullptr;
  SceneObject* model = nullptr;
  AnimationPlayer* player = nullptr;
};

// Compared only with the unturned pose. Larger turns are checked by rotating a vector, since one
// orientation can be written as several sets of Euler angles.
glm::vec3 EulerOf(const SceneObject& o) { return glm::degrees(glm::eulerAngles(o.GetTransform().LocalRotation())); }

}  // namespace

TEST_F(Animation, SamplingAtATimeGivesTheKeyedPose) {
  struct Case {
    float time;
    glm::vec3 position;
    float turnDegrees;  // about x
    glm::vec3 scale;
  };
  // Values run straight between neighbouring keys. At 1.35 s the fall from 0.75 to 1.5 is 0.8
  // done, so y = 6 * 0.2 = 1.2, and the squash from 1.2 to 1.5 is half done, so the scale is {1.1,
  // 0.8, 1.1}. Angles are blended as numbers: 0 and 360 are the same orientation, and blending
  // orientations would show no turn. Past the end, as at 9 s, the last keys hold.
  for (const Case& c : std::vector<Case>{{0, {0, 0, 0}, 0, {1, 1, 1}},
                                         {0.375f, {0, 3, 0}, 90, {1, 1, 1}},
                                         {0.75f, {0, 6, 0}, 180, {1, 1, 1}},
                                         {1.35f, {0, 1.2f, 0}, 324, {1.1f, 0.8f, 1.1f}},
                                         {1.5f, {0, 0, 0}, 360, {1.2f, 0.6f, 1.2f}},
                                         {9.0f, {0, 0, 0}, 360, {1.2f, 0.6f, 1.2f}}}) {
    SCOPED_TRACE(c.time);
    player->SetTime(c.time);
    player->Sample();
    ExpectNear(car->GetTransform().LocalPosition(), c.position);
    ExpectNear(model->GetTransform().LocalScale(), c.scale);
    // A turn of t degrees about x: forward (0,0,1) becomes (0, -sin t, cos t).
    const float t = glm::radians(c.turnDegrees);
    ExpectNear(model->GetTransform().LocalRotation() * glm::vec3(0, 0, 1), {0, -std::sin(t), std::cos(t)});
  }
}

TEST_F(Animation, PlaysInTheFrameLoopStopsAtTheEndAndStopRewinds) {
  player->Play();
  loop.RunFrames(30, 0.025f);  // 0.75 s
  EXPECT_TRUE(player->IsPlaying());
  ExpectNear(car->GetTransform().LocalPosition(), {0, 6, 0});
  // Another full second would reach 1.75 s, so the time must stop at the clip's length of 1.5.
  loop.RunFrames(40, 0.025f);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FLOAT_EQ(player->Time(), 1.5f);
  ExpectNear(model->GetTransform().LocalScale(), {1.2f, 0.6f, 1.2f});

  player->Stop();
  EXPECT_EQ(player->Time(), 0.0f);
  ExpectNear(model->GetTransform().LocalScale(), {1.2f, 0.6f, 1.2f});  // Stop alone leaves the pose
  // The time is back at zero, so sampling now writes the first keys: unit scale and no turn.
  player->Sample();
  ExpectNear(model->GetTransform().LocalScale(), {1, 1, 1});
  ExpectNear(EulerOf(*model), {0, 0, 0});
}

TEST_F(Animation, ALoopingClipWraps) {
  dir.Write("Anim/Spin.json", R"({"loop": true, "length": 2, "tracks": [{"position": [[0, 0, 0, 0], [2, 4, 0, 0]]}]})");
  player->SetClip(AnimationClip::Load("Anim/Spin"));
  player->Play();
  loop.RunFrames(25, 0.1f);  // 2.5 s
  EXPECT_TRUE(player->IsPlaying());
  // 2.5 s in a 2 s loop leaves 0.5 s, a quarter of the way to x = 4.
  EXPECT_NEAR(player->Time(), 0.5f, 1e-4f);
  ExpectNear(car->GetTransform().LocalPosition(), {1, 0, 0});
}

TEST_F(Animation, BrokenClipsAreLoadErrors) {
  struct Case {
    const char* clip;
    const char* fragment;
  };
  const std::vector<Case> cases = {
      {R"({"tracks": []})", "Anim/Bad.json: //tracks: expected a non-empty array of tracks"},
      {R"({"tracks": [{"position": [[0, 1, 2]]}]})", "/tracks/0/position/0: expected a key [seconds, x, y, z]"},
      {R"({"tracks": [{"position": [[1, 0, 0, 0], [0.5, 0, 0, 0]]}]})", "/tracks/0/position/1: keys must rise in time"},
      {R"({"tracks": [{"target": "Model"}]})", "a track needs \"position\", \"rotation\" or \"scale\" keys"},
      {R"({"tracks": [{"scale": [[0, 1, 1, 1]], "colour": 1}]})", "/tracks/0/colour: unknown field"},
      {R"({"length": 0.5, "tracks": [{"scale": [[1, 1, 1, 1]]}]})", "length: is shorter than the last key"},
      {R"({"tracks": [{"target": "Wheel", "scale": [[0, 1, 1, 1]]}]})",
       "refers to \"Body/Wheel\", which is not in the template"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    dir.Write("Anim/Bad.json", c.clip);
    // Every case reuses the path Anim/Bad, so a clip kept from the previous case must not answer
    // for the new text.
    Resources::ClearCache();
    // The player sits on the child Body, not on the root, which is why the missing target Wheel is
    // reported as "Body/Wheel".
    const std::string error =
        LoadError(R"([])", R"([{"name": "Body", "components": [{"type": "AnimationPlayer", "clip": "Anim/Bad"}]}])");
    // LoadError returns an empty string when the template loads, so a broken clip that gets
    // accepted fails here too.
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}
