/*
 * Checks that physics settings written as JSON reach the live components, and that faulty data is
 * reported with the place where it went wrong. Templates go through two steps, FromJson and then
 * Instantiate, and the tests separate faults thrown at load from those logged when objects are
 * created. Layer tables are tested both as parsed values and as the current table, which is
 * global: it must be in place before a template that names layers is loaded, and tests that
 * replace it put the default back.
 */
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/TempDir.h"

using namespace physics_test;
using nlohmann::json;

namespace {

// Layer names in the templates resolve to their position in the table set here: Default is 0, Car
// 1, Brick 2 and Gate 3. The base fixture puts the default table back after each test.
class PhysicsTemplateTest : public PhysicsTestScene {
 protected:
  void SetUp() override {
    // Templates name components by type, so the types must be registered before anything is
    // parsed. This runs before each test of the fixture, so registering again must do no harm.
    RegisterPhysicsComponents();
    CollisionLayers::SetCurrent(CollisionLayers::FromJson(
        json::parse(R"({"layers": ["Default", "Car", "Brick", "Gate"], "collisions": [["Car", "Gate"]]})"), "test"));
  }
  // A car body with a column base and one brick hinged to it.
  static json Car() {
    // The order matters to the tests below: they patch this data by index, with Brick as child 1
    // and its hinge as component 2.
    return json::parse(R"({
      "name": "Car",
      "components": [
        {"type": "RigidBody", "kinematic": true},
        {"type": "BoxCollider", "size": [2.4, 1.2, 4.4], "layer": "Car"}
      ],
      "children": [
        {"name": "Base", "transform": {"position": [0, 2, 0]}, "components": [{"type": "RigidBody", "kinematic": true}]},
        {"name": "Brick", "transform": {"position": [0, 2, 0]}, "components": [
          {"type": "RigidBody", "mass": 2, "drag": 0.5, "freezeRotation": "xyz", "freezePosition": "x"},
          {"type": "BoxCollider", "size": [0.4, 0.4, 0.4], "center": [0, 0.1, 0], "layer": "Brick"},
          {"type": "HingeJoint", "connectedBody": "Base", "anchor": [0, -0.2, 0], "axis": [1, 0, 0], "massScale": 5}
        ]},
        {"name": "Sensor", "components": [{"type": "SphereCollider", "radius": 3, "trigger": true, "layer": "Gate"}]}
      ]
    })");
  }
};

}  // namespace

TEST_F(PhysicsTemplateTest, EveryFieldReachesTheComponents) {
  auto car = Template::FromJson(Car(), "Prefabs/Car.json");
  // Instantiating also resolves the hinge's "Base" from a name to that object's RigidBody, which
  // is checked further down.
  SceneObject& root = car->Instantiate(scene);
  auto& brick = root.GetTransform().Find("Brick")->Object();
  auto& base = root.GetTransform().Find("Base")->Object();

  EXPECT_TRUE(root.GetComponent<RigidBody>()->IsKinematic());
  EXPECT_EQ(root.GetComponent<BoxCollider>()->Size(), glm::vec3(2.4f, 1.2f, 4.4f));
  EXPECT_EQ(root.GetComponent<BoxCollider>()->Layer(), 1);

  const RigidBodySettings& s = brick.GetComponent<RigidBody>()->Settings();
  EXPECT_EQ(s.mass, 2.0f);
  EXPECT_EQ(s.drag, 0.5f);
  EXPECT_EQ(s.freezeRotation, glm::bvec3(true));
  // The axes string sets one flag per letter: "x" gives (true, false, false) and "xyz" freezes all
  // three.
  EXPECT_EQ(s.freezePosition, glm::bvec3(true, false, false));
  EXPECT_FALSE(s.kinematic);
  auto* brickBox = brick.GetComponent<BoxCollider>();
  EXPECT_EQ(brickBox->Center(), glm::vec3(0, 0.1f, 0));
  EXPECT_EQ(brickBox->Layer(), 2);
  EXPECT_EQ(brickBox->AttachedBody(), brick.GetComponent<RigidBody>());

  auto* joint = brick.GetComponent<HingeJoint>();
  EXPECT_EQ(joint->ConnectedBody(), base.GetComponent<RigidBody>());
  EXPECT_EQ(joint->Anchor(), glm::vec3(0, -0.2f, 0));
  EXPECT_EQ(joint->MassScale(), 5.0f);

  auto* sensor = root.GetTransform().Find("Sensor")->Object().GetComponent<SphereCollider>();
  EXPECT_TRUE(sensor->IsTrigger());
  EXPECT_EQ(sensor->Radius(), 3.0f);
  EXPECT_EQ(sensor->AttachedBody(), nullptr);  // a trigger stands alone

  // The connected body is known right after instantiating, but whether the joint holds is asserted
  // once a frame has run the physics world.
  loop.RunFrame(0.02f);
  EXPECT_TRUE(joint->IsConnected());
}

// These faults must be thrown by FromJson, before any object exists. The expected text is searched
// for inside the message, so the first case spells out the whole of it, with file, path and
// object, and most others give just the part that differs.
TEST_F(PhysicsTemplateTest, BadFieldsAreLoadErrorsNamingTheObjectAndTheField) {
  struct Case {
    const char* name;
    const char* component;
    const char* error;
  };
  const Case cases[] = {
      {"negative mass", R"({"type": "RigidBody", "mass": -1})",
       "Prefabs/Car.json: /children/1/components/0/mass: must be greater than 0 (got -1) (object \"Brick\")"},
      {"zero mass", R"({"type": "RigidBody", "mass": 0})", "/mass: must be greater than 0 (got 0)"},
      {"negative drag", R"({"type": "RigidBody", "drag": -0.5})", "/drag: must not be negative (got -0.5)"},
      {"freeze axes", R"({"type": "RigidBody", "freezeRotation": "xw"})",
       "/freezeRotation: expected the axes to freeze, e.g. \"xyz\" or \"y\" (got \"xw\")"},
      {"zero box side", R"({"type": "BoxCollider", "size": [0.4, 0, 0.4]})",
       "/size: every side must be greater than 0 (got [0.4, 0, 0.4]) (object \"Brick\")"},
      {"negative box side", R"({"type": "BoxCollider", "size": [-1, 1, 1]})", "/size: every side must be greater"},
      {"negative radius", R"({"type": "SphereCollider", "radius": -2})",
       "/radius: must be greater than 0 (got -2) (object \"Brick\")"},
      {"unknown layer", R"({"type": "BoxCollider", "layer": "Water"})",
       "/layer: unknown layer \"Water\"; the layers are \"Default\", \"Car\", \"Brick\", \"Gate\" (object \"Brick\")"},
      {"hinge to nothing", R"({"type": "HingeJoint", "connectedBody": "Bsae"})",
       "object \"Brick\" refers to \"Bsae\", which is not in the template"},
      {"zero hinge axis", R"({"type": "HingeJoint", "axis": [0, 0, 0]})", "/axis: must not be [0, 0, 0]"},
      {"zero mass scale", R"({"type": "HingeJoint", "massScale": 0})", "/massScale: must be greater than 0"},
      {"misspelt field", R"({"type": "RigidBody", "kinematik": true})", "/kinematik: unknown field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json car = Car();
    // Brick's components are replaced by the one under test, which is why the path in the first
    // case ends in /components/0/mass. The explicit array call keeps a single element wrapped in
    // an array.
    car["children"][1]["components"] = json::array({json::parse(c.component)});
    try {
      Template::FromJson(car, "Prefabs/Car.json");
      ADD_FAILURE() << "loaded";
    } catch (const AssetError& e) {
      // The real message is printed on a mismatch, since a failed search alone would show nothing
      // of it.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
  }
}

// Unlike a misspelt name, "Sensor" does exist in the template, so loading succeeds. The lack of a
// RigidBody shows when the objects are made; it is logged once and the hinge keeps a null body,
// while the rest of the car is still created.
TEST_F(PhysicsTemplateTest, AHingeToAnObjectWithoutABodyIsReportedAndLeftUnconnected) {
  json car = Car();
  car["children"][1]["components"][2]["connectedBody"] = "Sensor";
  auto t = Template::FromJson(car, "Prefabs/Car.json");
  // Capturing starts after the load, so the count covers instantiating alone.
  LogCapture log;
  SceneObject& root = t->Instantiate(scene);
  EXPECT_EQ(
      log.Count(LogLevel::Error,
                "physics: the HingeJoint of \"Brick\" connects to \"Sensor\", which has no RigidBody; add one to it"),
      1);
  EXPECT_EQ(root.GetTransform().Find("Brick")->Object().GetComponent<HingeJoint>()->ConnectedBody(), nullptr);
}

// Messages are compared whole here. The place is a path into the JSON, pointing at the offending
// element where there is one: in ["A", "A"] it is /layers/1, the second mention, and not the
// first.
TEST(CollisionLayersTest, BrokenTablesAreRejectedWithTheirPlace) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"([])", "layers.json: /: expected {\"layers\": […], \"collisions\": […]}"},
      {R"({"layers": []})", "layers.json: /layers: expected an array of layer names"},
      {R"({"layers": ["A", 3]})", "layers.json: /layers/1: expected a layer name"},
      {R"({"layers": ["A", "A"]})", "layers.json: /layers/1: layer \"A\" is listed twice"},
      {R"({"layers": ["A"], "collisions": [["A", "B"]]})",
       "layers.json: /collisions/0: unknown layer \"B\"; list it under \"layers\""},
      {R"({"layers": ["A"], "collisions": [["A"]]})",
       "layers.json: /collisions/0: expected a pair of layer names [\"LayerA\", \"LayerB\"]"},
      {R"({"layers": ["A"], "colisions": []})", "layers.json: /colisions: unknown field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      CollisionLayers::FromJson(json::parse(c.json), "layers.json");
      ADD_FAILURE() << "accepted";
    } catch (const AssetError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
  // Too many layers must be refused as well. The 33 names are runs of 1 to 33 letters, so they are
  // all different and not empty, and neither of those faults can be what gets the table rejected.
  json many = {{"layers", json::array()}};
  for (int i = 0; i < 33; ++i) many["layers"].push_back(std::string(static_cast<size_t>(i + 1), 'L'));
  EXPECT_THROW(CollisionLayers::FromJson(many, "layers.json"), AssetError);
}

// A listed pair counts in both orders. A layer does not meet itself unless it is paired with
// itself, as C is and A is not. Looking up an unknown name gives -1.
TEST(CollisionLayersTest, PairsMeetBothWaysAndOthersNever) {
  auto t = CollisionLayers::FromJson(
      json::parse(R"({"layers": ["A", "B", "C"], "collisions": [["A", "B"], ["C", "C"]]})"), "layers.json");
  EXPECT_TRUE(t.Meet(0, 1));
  EXPECT_TRUE(t.Meet(1, 0));
  EXPECT_TRUE(t.Meet(2, 2));
  EXPECT_FALSE(t.Meet(0, 0));
  EXPECT_FALSE(t.Meet(0, 2));
  EXPECT_EQ(t.Find("C"), 2);
  EXPECT_EQ(t.Find("D"), -1);
}

// Load reports failure by its return value and a logged error, not by throwing, and it replaces
// the current table only on success. After the bad file, "Car" is still found at index 1.
TEST(CollisionLayersTest, LoadingABrokenAssetKeepsTheCurrentTable) {
  testing_support::TempDir dir;
  dir.Write("Data/Good.json", R"({"layers": ["Default", "Car"], "collisions": [["Car", "Default"]]})");
  dir.Write("Data/Bad.json", R"({"layers": ["Default", "Car"], "collisions": [["Car", "Sea"]]})");
  // The resource root is global and this test has no fixture to restore it, so the old value is
  // kept here and put back at the end, along with the default layer table.
  const auto assets = Resources::Root();
  Resources::SetRoot(dir.Path());
  LogCapture log;
  ASSERT_TRUE(CollisionLayers::Load("Data/Good"));
  EXPECT_FALSE(CollisionLayers::Load("Data/Bad"));
  EXPECT_EQ(CollisionLayers::Current().Find("Car"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error,
                      "physics: Data/Bad.json: /collisions/0: unknown layer \"Sea\"; list it under \"layers\"; the "
                      "collision layers stay as they were"),
            1);
  CollisionLayers::SetCurrent(CollisionLayers());
  Resources::SetRoot(assets);
}
