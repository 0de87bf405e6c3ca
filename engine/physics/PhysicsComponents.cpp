/*
 * Turns the physics entries of a template into builders that add the matching component to an
 * object. Each loader reads its fields over the defaults of a settings struct, checks ranges while
 * the field's key is at hand for the message, and returns a ComponentBuilder whose lambdas hold
 * copies of the values. Reading and building are thus separate: the reader is used only during the
 * load, while the lambdas work on the SceneObject they are given. Only the hinge fills the
 * builder's second part, the link step, because it refers to another object.
 */
#include "engine/physics/PhysicsComponents.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// std::to_string writes six decimals, so 0.5 arrives as "0.500000" and leaves as "0.5". For 100
// the zeros stop at the point, giving "100." and then "100".
std::string Number(float value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

void RequirePositive(FieldReader& fields, std::string_view key, float value) {
  // Negating the comparison also rejects NaN, which value <= 0 would let through.
  if (!(value > 0.0f)) fields.Invalid(key, "must be greater than 0 (got " + Number(value) + ")");
}

void RequireNotNegative(FieldReader& fields, std::string_view key, float value) {
  if (!(value >= 0.0f)) fields.Invalid(key, "must not be negative (got " + Number(value) + ")");
}

// "xz" freezes x and z: world axes, each at most once.
glm::bvec3 ReadAxes(FieldReader& fields, std::string_view key) {
  std::string text;
  fields.Read(key, text);
  glm::bvec3 axes(false);
  for (char c : text) {
    // "xz" sets the first and third flags; "xx" is refused at its second letter because that flag
    // is already set. Empty text freezes nothing.
    const int axis = c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1;
    if (axis < 0 || axes[axis]) fields.Fail(key, "the axes to freeze, e.g. \"xyz\" or \"y\" (got \"" + text + "\")");
    axes[axis] = true;
  }
  return axes;
}

ColliderSettings ReadColliderSettings(FieldReader& fields) {
  ColliderSettings settings;
  fields.Read("center", settings.center);
  fields.Read("trigger", settings.trigger);
  if (fields.Has("layer")) {
    std::string name;
    fields.Read("layer", name);
    const CollisionLayers& layers = CollisionLayers::Current();
    // The name becomes an index here, and the builder keeps only that index, so it stays tied to
    // the layer order at load time.
    settings.layer = layers.Find(name);
    if (settings.layer < 0) {
      std::string known;
      for (const auto& n : layers.Names()) known += (known.empty() ? "\"" : ", \"") + n + "\"";
      fields.Invalid("layer", "unknown layer \"" + name + "\"; the layers are " + known);
    }
  }
  return settings;
}

ComponentBuilder LoadRigidBody(FieldReader& fields) {
  RigidBodySettings s;
  fields.Read("mass", s.mass);
  RequirePositive(fields, "mass", s.mass);
  fields.Read("kinematic", s.kinematic);
  fields.Read("drag", s.drag);
  RequireNotNegative(fields, "drag", s.drag);
  fields.Read("angularDrag", s.angularDrag);
  RequireNotNegative(fields, "angularDrag", s.angularDrag);
  s.freezePosition = ReadAxes(fields, "freezePosition");
  s.freezeRotation = ReadAxes(fields, "freezeRotation");
  // Captured by value, since the builder outlives this call.
  return {[s](SceneObject& o) { o.AddComponent<RigidBody>(s); }, {}};
}

ComponentBuilder LoadBoxCollider(FieldReader& fields) {
  glm::vec3 size(1.0f);
  fields.Read("size", size);
  // One side that is zero, negative or NaN is enough to refuse the box.
  if (!(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f))
    fields.Invalid("size", "every side must be greater than 0 (got [" + Number(size.x) + ", " + Number(size.y) + ", " +
                               Number(size.z) + "])");
  ColliderSettings s = ReadColliderSettings(fields);
  return {[size, s](SceneObject& o) { o.AddComponent<BoxCollider>(size, s); }, {}};
}

ComponentBuilder LoadSphereCollider(FieldReader& fields) {
  float radius = 0.5f;
  fields.Read("radius", radius);
  RequirePositive(fields, "radius", radius);
  ColliderSettings s = ReadColliderSettings(fields);
  return {[radius, s](SceneObject& o) { o.AddComponent<SphereCollider>(radius, s); }, {}};
}

// A template object carries at most one HingeJoint: the link step connects
// the object's first one.
ComponentBuilder LoadHingeJoint(FieldReader& fields) {
  HingeJointSettings s;
  fields.Read("anchor", s.anchor);
  fields.Read("axis", s.axis);
  // The length need not be 1, as PhysicsWorld::SyncJoints normalizes the axis, but a zero vector
  // has no direction to normalize.
  if (glm::length(s.axis) <= 0.0f) fields.Invalid("axis", "must not be [0, 0, 0]");
  fields.Read("massScale", s.massScale);
  RequirePositive(fields, "massScale", s.massScale);
  ComponentBuilder builder{[s](SceneObject& o) { o.AddComponent<HingeJoint>(s); }, {}};
  if (fields.Has("connectedBody")) {
    // A path from the template's root ("" is the root itself); a missing
    // object is a load error, checked once the whole tree is read.
    std::string path;
    fields.Read("connectedBody", path);
    fields.RequireObjectPath(path);
    // The path is resolved from the root passed in, so a joint connects within its own object
    // tree. Without this key the link stays empty, and SyncJoints makes no constraint while no
    // body is connected.
    builder.link = [path](SceneObject& o, SceneObject& root) {
      SceneObject& target = root.GetTransform().Find(path)->Object();
      auto* body = target.GetComponent<RigidBody>();
      // The joint component stays on the object, just unconnected.
      if (!body) {
        Log::Error("physics: the HingeJoint of \"" + o.Name() + "\" connects to \"" + path +
                   "\", which has no RigidBody; add one to it");
        return;
      }
      o.GetComponent<HingeJoint>()->SetConnectedBody(body);
    };
  }
  return builder;
}

}  // namespace

void RegisterPhysicsComponents() {
  // These strings are the names templates use, so changing one breaks the templates that mention
  // it.
  ComponentRegistry::Register("RigidBody", LoadRigidBody);
  ComponentRegistry::Register("BoxCollider", LoadBoxCollider);
  ComponentRegistry::Register("SphereCollider", LoadSphereCollider);
  ComponentRegistry::Register("HingeJoint", LoadHingeJoint);
}

}  // namespace engine
