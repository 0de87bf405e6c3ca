/*
 * Builds small object trees in a local Scene and checks how a change to one object shows up in
 * others. Poses, change stamps and activity flow from parent to child, so many tests alter an
 * ancestor and then read a descendant. Destruction runs in two steps: Destroy or DestroyComponent
 * takes the target out of use, and FlushDestroyed later removes it, at which point handles read
 * null. Tests that use references from CreateObject must therefore stop using them once the flush
 * has run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Compares per axis, so a failure names the component that is off. The checks are non-fatal: the
// remaining axes and the rest of the test still run.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// An empty two-level hierarchy, enough to look up a component by its base type and to convert a
// handle from derived to base.
struct Base : Component {};
struct Derived : Base {};

}  // namespace

TEST(Transform, WorldPoseComposesThroughParents) {
  Scene scene;
  auto& parent = scene.CreateObject("Parent");
  auto& child = scene.CreateObject("Child", &parent.GetTransform());
  parent.GetTransform().SetLocalPosition({10, 0, 0});
  parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  child.GetTransform().SetLocalPosition({0, 0, 1});

  // +z rotated 90° about y is +x, doubled by the scale.
  ExpectNear(child.GetTransform().Position(), {12, 0, 0});
  ExpectNear(child.GetTransform().LossyScale(), {2, 2, 2});
  // Setting a world position has to undo the parent's pose: the offset from the parent is (0, 5,
  // 0), the turn about y leaves it alone, and dividing by the scale of 2 gives 2.5.
  child.GetTransform().SetPosition({10, 5, 0});
  ExpectNear(child.GetTransform().LocalPosition(), {0, 2.5f, 0});
}

TEST(Transform, SetParentKeepsOrResetsWorldPose) {
  Scene scene;
  auto& a = scene.CreateObject("A");
  auto& b = scene.CreateObject("B");
  auto& item = scene.CreateObject("Item");
  a.GetTransform().SetLocalPosition({1, 2, 3});
  b.GetTransform().SetLocalPosition({-5, 0, 0});
  b.GetTransform().SetLocalScale({2, 1, 1});
  item.GetTransform().SetLocalPosition({4, 4, 4});

  // With true the world pose is kept and the local one recomputed: (4, 4, 4) - (1, 2, 3) = (3, 2,
  // 1).
  item.GetTransform().SetParent(&a.GetTransform(), true);
  ExpectNear(item.GetTransform().Position(), {4, 4, 4});
  ExpectNear(item.GetTransform().LocalPosition(), {3, 2, 1});

  // Keeping the world pose under a parent scaled 2 in x halves the local x scale. The local x
  // position becomes (4 + 5) / 2 = 4.5, which the next step relies on.
  item.GetTransform().SetParent(&b.GetTransform(), true);
  ExpectNear(item.GetTransform().Position(), {4, 4, 4});
  ExpectNear(item.GetTransform().LocalScale(), {0.5f, 1, 1});

  // With false the local values carry over unchanged, so (4.5, 4, 4) from under B now counts from
  // A and the item moves in the world.
  item.GetTransform().SetParent(&a.GetTransform(), false);
  ExpectNear(item.GetTransform().LocalPosition(), {4.5f, 4, 4});
  EXPECT_EQ(a.GetTransform().ChildCount(), 1);
  EXPECT_EQ(b.GetTransform().ChildCount(), 0);

  // A null parent turns the item back into a root, next to A and B.
  item.GetTransform().SetParent(nullptr, true);
  EXPECT_EQ(item.GetTransform().Parent(), nullptr);
  EXPECT_EQ(scene.Roots().size(), 3u);
}

TEST(Transform, RefusesToParentUnderOwnChild) {
  LogCapture log;
  Scene scene;
  auto& a = scene.CreateObject("A");
  auto& b = scene.CreateObject("B", &a.GetTransform());
  // B already hangs under A, so this would close a loop. The call is refused with a logged error
  // and A stays a root.
  a.GetTransform().SetParent(&b.GetTransform());
  EXPECT_EQ(a.GetTransform().Parent(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot parent \"A\""));
}

TEST(Transform, ChildrenByIndexNamePathAndSiblingOrder) {
  Scene scene;
  auto& root = scene.CreateObject("Root");
  auto& first = scene.CreateObject("First", &root.GetTransform());
  auto& second = scene.CreateObject("Second", &root.GetTransform());
  auto& deep = scene.CreateObject("Deep", &second.GetTransform());

  EXPECT_EQ(root.GetTransform().Child(0), &first.GetTransform());
  // Two children give the valid indices 0 and 1; one past the end and a negative index both yield
  // null.
  EXPECT_EQ(root.GetTransform().Child(2), nullptr);
  EXPECT_EQ(root.GetTransform().Child(-1), nullptr);
  // A transform's path starts at its children, while the scene's path starts with the name of a
  // root.
  EXPECT_EQ(root.GetTransform().Find("Second/Deep"), &deep.GetTransform());
  EXPECT_EQ(root.GetTransform().Find("Second/Nope"), nullptr);
  EXPECT_EQ(scene.Find("Root/Second/Deep"), &deep);

  first.GetTransform().SetAsLastSibling();
  EXPECT_EQ(root.GetTransform().Child(0), &second.GetTransform());
  EXPECT_EQ(first.GetTransform().SiblingIndex(), 1);
}

TEST(Transform, ChangeStampRisesWithParentMoves) {
  Scene scene;
  auto& parent = scene.CreateObject("P");
  auto& child = scene.CreateObject("C", &parent.GetTransform());
  auto before = child.GetTransform().ChangeStamp();
  parent.GetTransform().SetLocalPosition({0, 1, 0});
  EXPECT_GT(child.GetTransform().ChangeStamp(), before);
}

TEST(Transform, KeptWorldValuesFollowEveryChangeAbove) {
  // A grandchild's world pose is read (and kept), then something above it
  // changes: the next read must see the change, however it came.
  Scene scene;
  auto& root = scene.CreateObject("Root");
  auto& other = scene.CreateObject("Other");
  auto& middle = scene.CreateObject("Middle", &root.GetTransform());
  auto& leaf = scene.CreateObject("Leaf", &middle.GetTransform());
  other.GetTransform().SetLocalPosition({0, 5, 0});
  leaf.GetTransform().SetLocalPosition({1, 0, 0});
  Transform& t = leaf.GetTransform();
  // Reads every world value together, so that none is left unread before a change and a stale one
  // would show up afterwards.
  const auto readAll = [&] { return std::tuple{t.Position(), t.Rotation(), t.LossyScale(), t.ChangeStamp()}; };
  struct Case {
    const char* change;
    std::function<void()> apply;
    glm::vec3 position;
    glm::vec3 scale;
  };
  const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // The cases build on one another, so their order matters. The leaf sits at local x = 1: root at
  // 10 gives 11, middle scaled by 2 gives 10 + 2 = 12, the quarter turn takes that +x offset to
  // -z, giving (10, 0, -2), and under Other at (0, 5, 0) it becomes (2, 5, 0).
  const std::vector<Case> cases = {
      {"root moves",
       [&] {
         root.GetTransform().SetLocalPosition({10, 0, 0});
       },
       {11, 0, 0},
       {1, 1, 1}},
      {"middle scales",
       [&] {
         middle.GetTransform().SetLocalScale({2, 2, 2});
       },
       {12, 0, 0},
       {2, 2, 2}},
      {"root turns", [&] { root.GetTransform().SetLocalRotation(quarter); }, {10, 0, -2}, {2, 2, 2}},
      {"middle moves to other",
       [&] { middle.GetTransform().SetParent(&other.GetTransform(), false); },
       {2, 5, 0},
       {2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const auto before = readAll();
    c.apply();
    EXPECT_GT(t.ChangeStamp(), std::get<3>(before));
    ExpectNear(t.Position(), c.position);
    ExpectNear(t.LossyScale(), c.scale);
    // The leaf has no rotation of its own, so it must match its parent's. The parent is looked up
    // anew because the last case replaces it.
    const glm::quat expected = middle.GetTransform().Parent()->Rotation() * middle.GetTransform().LocalRotation();
    // The dot product of equal unit quaternions is 1. The negated quaternion would describe the
    // same rotation but give -1 and fail.
    EXPECT_NEAR(glm::dot(t.Rotation(), expected), 1.0f, 1e-5f);
    // Column 3 of the matrix is its translation, so this ties the matrix to the separately read
    // position.
    ExpectNear(t.Position(), glm::vec3(t.LocalToWorld()[3]));
  }
}

TEST(SceneObject, GetComponentFindsSubclasses) {
  Scene scene;
  auto& o = scene.CreateObject("O");
  auto& d = o.AddComponent<Derived>();
  EXPECT_EQ(o.GetComponent<Base>(), &d);
  EXPECT_EQ(o.GetComponent<Derived>(), &d);
  // The count of one also shows that the object's transform is not listed among its components.
  EXPECT_EQ(o.GetComponents<Component>().size(), 1u);
}

TEST(SceneObject, ActiveInHierarchyFollowsParents) {
  Scene scene;
  auto& a = scene.CreateObject("A");
  auto& b = scene.CreateObject("B", &a.GetTransform());
  a.SetActive(false);
  // The object's own flag is untouched by a hidden parent; only the combined state changes, and
  // reparenting alone can flip it.
  EXPECT_TRUE(b.ActiveSelf());
  EXPECT_FALSE(b.ActiveInHierarchy());
  b.GetTransform().SetParent(nullptr);
  EXPECT_TRUE(b.ActiveInHierarchy());
  b.GetTransform().SetParent(&a.GetTransform());
  EXPECT_FALSE(b.ActiveInHierarchy());
  a.SetActive(true);
  EXPECT_TRUE(b.ActiveInHierarchy());
}

namespace {
struct Recorder : Component {
  std::vector<std::string>* events;
  explicit Recorder(std::vector<std::string>* e) : events(e) {}
  void OnEnable() override { events->push_back("enable"); }
  void OnDisable() override { events->push_back("disable"); }
  void OnDestroy() override { events->push_back("destroy"); }
};
}  // namespace

TEST(SceneObject, EnableDisableHooksFollowActivityAndDestruction) {
  // Declared before the scene so that it outlives the recorder, which writes to it through a raw
  // pointer.
  std::vector<std::string> events;
  Scene scene;
  auto& parent = scene.CreateObject("P");
  auto& child = scene.CreateObject("C", &parent.GetTransform());
  auto& rec = child.AddComponent<Recorder>(&events);
  parent.SetActive(false);
  child.SetActive(false);  // already hidden through the parent: no second disable
  // The child's own flag is still off, so showing the parent enables nothing; the hook waits for
  // the next line.
  parent.SetActive(true);
  child.SetActive(true);
  rec.SetEnabled(false);
  rec.SetEnabled(true);
  // Destroy fires the sixth event, the last disable, at once, while the destroy hook waits for the
  // flush.
  scene.Destroy(parent);
  EXPECT_EQ(events, (std::vector<std::string>{"enable", "disable", "enable", "disable", "enable", "disable"}));
  scene.FlushDestroyed();
  EXPECT_EQ(events.back(), "destroy");
}

TEST(Handle, ReadsNullAfterDeferredDestruction) {
  Scene scene;
  auto& parent = scene.CreateObject("P");
  auto& child = scene.CreateObject("C", &parent.GetTransform());
  Handle<SceneObject> childHandle(&child);
  Handle<Derived> compHandle(&child.AddComponent<Derived>());
  // A handle converted to the base type follows the same component and must go null along with the
  // original.
  Handle<Base> asBase = compHandle;

  scene.Destroy(parent);
  EXPECT_TRUE(childHandle);  // deferred: still there until the end of the frame
  EXPECT_TRUE(child.IsDestroying());
  scene.FlushDestroyed();
  EXPECT_FALSE(childHandle);
  EXPECT_EQ(compHandle.Get(), nullptr);
  EXPECT_EQ(asBase.Get(), nullptr);
  EXPECT_TRUE(scene.Roots().empty());
}

TEST(Handle, UsingANullOrDestroyedHandleIsACallerErrorWithAMessage) {
  Scene scene;
  auto& o = scene.CreateObject("O");
  Handle<SceneObject> h(&o);
  EXPECT_EQ(h->Name(), "O");
  scene.Destroy(o);
  scene.FlushDestroyed();
  // A handle whose object is gone and one that never had an object must fail alike.
  for (const Handle<SceneObject>& dead : {h, Handle<SceneObject>()}) {
    try {
      (void)dead->Name();
      ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "Handle: the object is null or was destroyed; test the handle before using it");
    }
  }
  // A component that was never added to an object has no transform to return, so asking for it
  // throws.
  Derived loose;
  EXPECT_THROW(loose.GetTransform(), std::logic_error);
}

TEST(Handle, DestroyingAComponentLeavesTheObject) {
  Scene scene;
  auto& o = scene.CreateObject("O");
  Handle<Derived> h(&o.AddComponent<Derived>());
  o.DestroyComponent(*h);
  EXPECT_EQ(o.GetComponent<Derived>(), nullptr);  // gone for lookups at once
  scene.FlushDestroyed();
  EXPECT_FALSE(h);
  EXPECT_TRUE(o.Components().empty());
  // A removed component does not block a new one of the same type.
  o.AddComponent<Derived>();
  EXPECT_NE(o.GetComponent<Derived>(), nullptr);
}
