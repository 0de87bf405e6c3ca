/*
 * Checks the path from a JSON template or scene file to live objects. A test component, Probe, is
 * registered with a reader that validates its fields at load time and returns two steps: one adds
 * the component to an object, the other resolves its link within the new tree. The first tests
 * load valid files and inspect the instances. The parameterized test feeds one broken file per
 * case and expects a null template and a single error line that names the file and the place.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/support/KeepAssetsRoot.h"
#include "tests/support/TempDir.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// Kept apart from Component so that the reader can fill a plain value and the build step can
// assign all the fields at once.
struct ProbeFields {
  float speed = 0;
  int count = 0;
  std::string label;
  glm::vec3 offset{0};
  std::string targetPath;
};

// A component with one field of each kind, and a link to another object.
struct Probe : Component, ProbeFields {
  // Not owned. It stays null until the link step runs, and after it when targetPath is empty.
  SceneObject* target = nullptr;
};

void RegisterProbe() {
  // Runs while a template is loaded, before any object exists, so it can only read and check; work
  // on objects goes into the returned builder.
  ComponentRegistry::Register("Probe", [](FieldReader& f) {
    ProbeFields p;
    f.Read("speed", p.speed);
    f.Read("count", p.count);
    f.Read("label", p.label);
    f.Read("offset", p.offset);
    // The value has the right type but breaks the component's own rule; the InvalidValue case
    // expects this message with the object's name.
    if (p.count < 0) f.Invalid("count", "must not be negative");
    f.Read("target", p.targetPath);
    // Checks the path at load time, which is why the link step can use the result of Find without
    // a null test. The MissingLinkTarget case covers a path that leads nowhere.
    if (!p.targetPath.empty()) f.RequireObjectPath(p.targetPath);
    ComponentBuilder b;
    // Captures p by value because the reader's locals are gone by the time a template is
    // instantiated. The cast to ProbeFields limits the assignment to the data and leaves the
    // Component part and target alone.
    b.build = [p](SceneObject& o) { static_cast<ProbeFields&>(o.AddComponent<Probe>()) = p; };
    // The path is looked up from the root of the instance, not from the component's object, so
    // each copy links to its own child.
    b.link = [](SceneObject& o, SceneObject& root) {
      auto* c = o.GetComponent<Probe>();
      if (!c->targetPath.empty()) c->target = &root.GetTransform().Find(c->targetPath)->Object();
    };
    return b;
  });
}

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before any load: a template that names an unregistered type fails with an unknown
    // component error.
    RegisterProbe();
    Resources::SetRoot(dir.Path());
  }
  // Runs before the members are destroyed, so the scene and its instances still exist when the
  // cache is cleared.
  void TearDown() override { Resources::ClearCache(); }
  testing_support::KeepAssetsRoot keepRoot;
  TempDir dir;
  Scene scene;
};

}  // namespace

TEST_F(TemplateTest, InstantiatesAFreshTreeEachTime) {
  dir.Write("Prefabs/Car.json", R"({
    "name": "Car",
    "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
    "components": [{"type": "Probe", "speed": 4.5, "count": 3, "label": "车", "target": "Body/Wheel"}],
    "children": [
      {"name": "Body", "active": false, "children": [{"name": "Wheel", "transform": {"rotation": [0, 90, 0]}}]}
    ]
  })");
  const Template* t = Resources::LoadTemplate("Prefabs/Car");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/Car"), t);  // cached

  SceneObject& a = t->Instantiate(scene);
  // The position argument replaces the template's own (1, 2, 3) rather than adding to it: b ends
  // at (10, 0, 0), not (11, 2, 3).
  SceneObject& b = t->Instantiate(scene, nullptr, {10, 0, 0});
  EXPECT_NE(&a, &b);
  EXPECT_EQ(a.Name(), "Car");
  auto* probe = a.GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_FLOAT_EQ(probe->speed, 4.5f);
  EXPECT_EQ(probe->label, "车");
  ASSERT_NE(probe->target, nullptr);
  EXPECT_EQ(probe->target->Name(), "Wheel");
  EXPECT_EQ(&probe->target->GetTransform(), a.GetTransform().Find("Body/Wheel"));  // its own tree, not b's
  // Find must also reach inactive objects, since Body is switched off in the file.
  EXPECT_FALSE(a.GetTransform().Find("Body")->Object().ActiveSelf());
  EXPECT_EQ(a.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(b.GetTransform().Position(), glm::vec3(10, 0, 0));
}

TEST_F(TemplateTest, NestedTemplatesAndSceneFiles) {
  dir.Write("Prefabs/Wheel.json", R"({"name": "Wheel", "components": [{"type": "Probe", "count": 1}]})");
  // The entry that refers to the template gives its own name and position, which win over those of
  // the template; the Probe with count 1 comes from Wheel.json.
  dir.Write("Scenes/Main.json", R"({"objects": [
    {"name": "Root", "children": [{"template": "Prefabs/Wheel", "name": "Front", "transform": {"position": [0, 0, 2]}}]}
  ]})");
  const SceneFile* file = Resources::LoadScene("Scenes/Main");
  ASSERT_NE(file, nullptr);
  file->Instantiate(scene);
  // A search in the scene starts with the root object's name, whereas Transform::Find above starts
  // below the object it is called on.
  SceneObject* front = scene.Find("Root/Front");
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->GetComponent<Probe>()->count, 1);
  EXPECT_EQ(front->GetTransform().LocalPosition(), glm::vec3(0, 0, 2));
}

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct BrokenCase {
  const char* label;
  const char* json;
  const char* expected;  // fragment of the error line
};

class BrokenTemplate : public TemplateTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTemplate, IsALoadErrorNamingFileAndPlace) {
  const BrokenCase& c = GetParam();
  // The SelfInclusion case depends on this file name: its JSON asks for the template "Bad", which
  // is the file itself.
  dir.Write("Bad.json", c.json);
  LogCapture log;
  EXPECT_EQ(Resources::LoadTemplate("Bad"), nullptr);
  // Exactly one line: a mistake deep in the tree must not be reported again by each enclosing
  // object.
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string line = log.Lines()[0].text;
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_NE(line.find("Bad.json"), std::string::npos) << line;
  EXPECT_NE(line.find(c.expected), std::string::npos) << line;
}

// The range cases go beyond what the types can hold. 2147483648 is one more than the largest int
// and 1e39 exceeds the largest float, but -3000000 fits an int and 1e30 fits a float, and both are
// still refused. Places are given as paths with indexes from 0, so /children/0/children/0/active
// is the first child of the first child.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenTemplate,
    ::testing::Values(
        BrokenCase{"InvalidJson", R"({"name": )", "invalid JSON"},
        BrokenCase{"NotAnObject", R"([1, 2])", "expected a JSON object"},
        BrokenCase{"UnknownComponent", R"({"components": [{"type": "Nope"}]})",
                   "/components/0/type: unknown component \"Nope\""},
        BrokenCase{"MissingType", R"({"components": [{"speed": 1}]})", "/components/0/type: expected"},
        BrokenCase{"WrongFieldType", R"({"components": [{"type": "Probe", "speed": "fast"}]})",
                   "/components/0/speed: expected a number"},
        BrokenCase{"UnknownField", R"({"components": [{"type": "Probe", "sped": 1}]})",
                   "/components/0/sped: unknown field"},
        BrokenCase{"InvalidValue", R"({"name": "Car", "components": [{"type": "Probe", "count": -1}]})",
                   "must not be negative (object \"Car\")"},
        BrokenCase{"BadVector", R"({"transform": {"position": [1, 2]}})",
                   "/transform/position: expected an array of 3 numbers"},
        BrokenCase{"IntBeyondInt", R"({"components": [{"type": "Probe", "count": 2147483648}]})",
                   "/components/0/count: 2147483648 is out of range"},
        BrokenCase{"IntBeyondAnyField", R"({"components": [{"type": "Probe", "count": -3000000}]})",
                   "/components/0/count: -3000000 is out of range"},
        BrokenCase{"FloatBeyondFloat", R"({"components": [{"type": "Probe", "speed": 1e39}]})",
                   "/components/0/speed: 1e+39 is out of range"},
        BrokenCase{"HugePosition", R"({"transform": {"position": [0, 0, 1e30]}})",
                   "/transform/position: 1e+30 is out of range"},
        BrokenCase{"HugeEulerAngle", R"({"transform": {"rotation": [0, 2147483648, 0]}})",
                   "/transform/rotation: 2147483648 is out of range"},
        BrokenCase{"ZeroQuaternion", R"({"transform": {"rotation": [0, 0, 0, 0]}})", "a quaternion of length 0"},
        BrokenCase{"ChildrenNotArray", R"({"children": {}})", "/children: expected an array"},
        BrokenCase{"DeepChildError", R"({"children": [{"children": [{"active": 1}]}]})",
                   "/children/0/children/0/active: expected true or false"},
        BrokenCase{"MissingLinkTarget", R"({"components": [{"type": "Probe", "target": "Ghost"}]})",
                   "refers to \"Ghost\""},
        BrokenCase{"SelfInclusion", R"({"template": "Bad"})", "includes itself"},
        BrokenCase{"MissingNested", R"({"children": [{"template": "Nowhere"}]})", "Nowhere.json: template not found"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TemplateTest, MissingTemplateIsAnErrorLine) {
  LogCapture log;
  // No file is written here, so the load must return null and log the path with its extension.
  EXPECT_EQ(Resources::LoadTemplate("Prefabs/Missing"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefabs/Missing.json: template not found"));
}
